#pragma once

#include "ui/log_update/VersionCheckRules.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFile;
class QNetworkReply;

namespace quobra {

// One update check, from the version query to the installer download: asks the maker's web
// server for the newest version, tells the user, and on "Download" fetches the installer's
// address and then the installer itself into the file the user chooses, showing the progress
// window. Every request is HTTPS with verified certificates.
//
// Its creator keeps no reference: the checker lives until its last request has been answered
// and then deletes itself (it belongs to the application, so a quit also ends it). A download
// that does not complete leaves no file behind.
class cVersionChecker : public QObject
{
    Q_OBJECT
public:
    cVersionChecker();
    ~cVersionChecker() override;

    // Starts the version query and returns at once; everything else happens in the events.
    void Check(const QString& sku, const QString& appName, bool manual);
    // The save dialog: the chosen file, or "" when cancelled.
    QString GetSaveFolder(const QString& name);

    // The exchange under way: 0 the version query, 1 the installer address, 2 the download.
    qint64 mStage = 0;
    QString mSKU;
    QString mAppName;
    bool mManual = false;
    // The installer's name as its address gives it: the save dialog's suggestion.
    QString mFileName;
    // The file the user chose; the installer arrives in a new file beside it ("<chosen>.download",
    // or a fresh name of that kind when that one is taken) and takes this name once complete.
    QString mFile;

    // The connection's events: a whole reply, a piece of the installer, a request that got no
    // reply. Bytes and totals count the installer only (a 2xx reply's body).
    void Event_ContentReceived(const QString& address, int status, const QString& content);
    void Event_ReceivingProgressed(qint64 received, qint64 total, const QByteArray& data);
    void Event_Error(int errorNumber);

private:
    void Send(const QString& address);
    // Stops the request under way without any further event of it.
    void Disconnect();
    void Reply_ReadyRead();
    void Reply_Finished();
    // Status, announced length and "Location" of the reply under way, read once.
    void ReadReplyHead();
    // A 2xx reply of the download: its body is the installer.
    bool InstallerReply() const;

    void VersionReceived(const QString& content);
    void AskForInstallerAddress();
    void InstallerAddressReceived(const QString& address);
    void InstallerReplyReceived(int status);
    void FollowRedirect(const QString& body);
    void DownloadComplete();
    // The download ends without its file: the progress window closes and the partial file goes.
    void StopDownload();
    // A file that cannot be written ends the download; the error goes to the error log.
    void FileFailed(const QString& what);
    // The alert of a failure or of an up-to-date version; none for Alert::None.
    void ShowAlert(VersionCheckRules::Alert alert, int errorNumber = 0);
    void EndIfIdle();

    QNetworkAccessManager Connection;
    QPointer<QNetworkReply> Reply;
    QByteArray UserAgent;
    // The reply under way: its status, its body (an installer's first bytes only), the
    // installer's bytes so far and the length its server announced (-1: none).
    int ReplyStatus = 0;
    QString Location;
    QByteArray Content;
    bool InstallerBlank = true;
    qint64 Received = 0;
    qint64 Announced = -1;
    int Redirects = 0;
    // The download's own file, made new beside the chosen one and open until the download ends.
    std::unique_ptr<QFile> mOutputStream;
    bool Ended = false;
};

} // namespace quobra
