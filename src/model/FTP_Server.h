#pragma once

#include "platform/Date.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quobra {

// One server account: where to connect, how to log in, which folder to open first.
class FTP_Server
{
public:
    FTP_Server() = default;
    FTP_Server(const QString& name, const QString& address, qint64 port, const QString& paths,
               const QString& initialPath, bool transferMode, const QString& userID,
               const QString& password, qint64 protocol, qint64 selectedSecurity,
               const QString& baseURL, std::shared_ptr<Date> lastModified, bool hiddenFilesVisible,
               bool stayConnected, qint64 loginUsing, const QString& uniqueID);
    // A copy for a duplicated account: no index, no identity, a date and path list of its own.
    explicit FTP_Server(const FTP_Server* source);

    // Renews LastModified in place (callers sharing the date object see the change).
    void UpdateDate(const Date& newDate);
    void SetIndex(qint64 value);
    void SetHiddenFilesVisibility(bool visible);
    // "yyyymmddhhmmss" followed by 10 random characters from A-Z and 0-9.
    static QString CreateUniqueID();

    // The connection type a security choice selects; `current` for codes that select none.
    static qint64 SecurityTypeFor(qint64 selectedSecurity, qint64 current);

    enum ProtocolCode : qint64 { ProtocolFTP = 0, ProtocolFTPES = 1, ProtocolFTPS = 2, ProtocolSFTP = 3 };
    enum LoginCode : qint64 { LoginPassword = 0, LoginKeyFile = 1, LoginAnonymous = 2 };

    QString Address;
    bool Secure = false;
    qint64 Port = 0;
    QString InitialPath;
    QString UserID;
    QString Password;
    bool TransferMode = false;
    qint64 SecurityType = 0;
    qint64 Protocol = 0;
    QString BaseURL;
    QString Name;
    QStringList Paths;
    std::shared_ptr<Date> LastModified;
    qint64 Index = 0;
    bool HiddenFilesVisible = false;
    QString UniqueID;
    qint64 SelectedSecurity = 0;
    bool StayConnected = false;
    qint64 LoginUsing = 0;

private:
    void DeriveSecurity();
};

using FTP_ServerPtr = std::shared_ptr<FTP_Server>;

} // namespace quobra
