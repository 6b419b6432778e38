#include "ui/log_update/cVersionChecker.h"

#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "texts/kCheckForUpdates.h"
#include "texts/kStandardButtons.h"
#include "ui/log_update/Dlg_Progress.h"
#include "ui/main_window/ListTexts.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Folders.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QLabel>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quobra {

using namespace VersionCheckRules;
using ListTexts::ReplaceFirst;

namespace {

const QByteArray kUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10_6_2; en-us) AppleWebKit/531.21.8 (KHTML, like Gecko) "
    "Version/4.0.4 Safari/531.21.10");
constexpr int kTimeoutMs = 60 * 1000;
// A version, an address or a redirect page: anything longer is not an answer.
constexpr qsizetype kLargestReply = 1024 * 1024;
// Enough of an installer's start to tell an "ERROR" reply.
constexpr qsizetype kInstallerSample = 16;
// A server that keeps redirecting would otherwise keep the check going with nothing to cancel.
constexpr int kMostRedirects = 20;

QString DownloadName(const QString& file)
{
    return file + QStringLiteral(".download");
}

// A new file for the installer beside the chosen one: "<chosen>.download", or a fresh name of
// that kind when something is there already (a file of an earlier attempt, or a link planted to
// have the installer written over its target). Never an existing file, never through a link:
// NewOnly creates exclusively. Not open when no file can be made.
std::unique_ptr<QFile> CreateDownloadFile(const QString& chosen)
{
    auto file = std::make_unique<QFile>(DownloadName(chosen));
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (attempt > 0)
            file->setFileName(DownloadName(chosen + QLatin1Char('.')
                                           + QString::number(QRandomGenerator::global()->generate(), 36)));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        const QFileInfo taken(file->fileName());
        if (!taken.exists() && !taken.isSymLink())
            break;
    }
    return file;
}

// A request that got no HTTP reply, or lost its reply on the way; an HTTP error status is a reply.
bool NoReply(QNetworkReply::NetworkError error, int status)
{
    if (error == QNetworkReply::NoError)
        return false;
    return status <= 0 || error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure;
}

// The check is the application's, not a window's: its alerts open over the main window that
// the application's other windows open from, never loose in the middle of a screen.
QWidget* CheckWindow()
{
    return App().Document_Owning();
}

} // namespace

cVersionChecker::cVersionChecker()
    : QObject(QCoreApplication::instance())
{
}

cVersionChecker::~cVersionChecker()
{
    Disconnect();
    if (mOutputStream && mOutputStream->isOpen())
        mOutputStream->remove();
}

void cVersionChecker::Check(const QString& sku, const QString& appName, bool manual)
{
    mAppName = appName;
    mSKU = sku;
    mManual = manual;
    mStage = 0;
    if (mManual) {
        Dlg_Progress* progress = Dlg_Progress::Instance();
        progress->ST_Status->setText(kCheckForUpdates::kCheckingForUpdates());
        progress->ShowCancelButton(true);
    }
    UserAgent = kUserAgent;
    Send(VersionAddress(App().MakerSite, mSKU));
}

QString cVersionChecker::GetSaveFolder(const QString& name)
{
    Seams::FileRequest request;
    request.kind = Seams::FileRequest::SaveFile;
    request.caption = kStandardButtons::kSaveBtn();
    request.prompt = kStandardButtons::kSaveAsBtn();
    const QString desktop =
        App().SpecialFolder_Desktop.isEmpty() ? kyToolbox::GetSpecialFolder_Desktop() : App().SpecialFolder_Desktop;
    request.start = desktop + QLatin1Char('/') + name;
    return Seams::ChooseOne(request);
}

// ---- The connection

void cVersionChecker::Send(const QString& address)
{
    QNetworkRequest request {QUrl(address)};
    request.setRawHeader("User-Agent", UserAgent);
    // Redirects are ours to check: only https addresses are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    // The installer's bytes as served, so that they add up to the length announced.
    if (mStage == 2)
        request.setRawHeader("Accept-Encoding", "identity");
    ReplyStatus = 0;
    Location.clear();
    Content.clear();
    InstallerBlank = true;
    Received = 0;
    Announced = -1;
    Reply = Connection.get(request);
    connect(Reply, &QNetworkReply::readyRead, this, &cVersionChecker::Reply_ReadyRead);
    connect(Reply, &QNetworkReply::finished, this, &cVersionChecker::Reply_Finished);
}

void cVersionChecker::Disconnect()
{
    if (!Reply)
        return;
    QNetworkReply* reply = Reply;
    Reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void cVersionChecker::ReadReplyHead()
{
    if (ReplyStatus != 0 || !Reply)
        return;
    ReplyStatus = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
    Announced = length.isValid() ? length.toLongLong() : -1;
    Location = QString::fromUtf8(Reply->rawHeader("Location"));
}

bool cVersionChecker::InstallerReply() const
{
    return mStage == 2 && ReplyStatus >= 200 && ReplyStatus < 300;
}

void cVersionChecker::Reply_ReadyRead()
{
    if (!Reply)
        return;
    ReadReplyHead();
    const QByteArray chunk = Reply->readAll();
    if (chunk.isEmpty())
        return;
    if (!InstallerReply()) {
        Content += chunk;
        if (Content.size() > kLargestReply) {
            // Too long to be an answer: a failed reply.
            const QString address = Reply->url().toString();
            Disconnect();
            Event_ContentReceived(address, ReplyStatus, QString());
            EndIfIdle();
        }
        return;
    }
    if (Content.size() < kInstallerSample)
        Content += chunk.left(kInstallerSample - Content.size());
    if (InstallerBlank)
        InstallerBlank = QString::fromLatin1(chunk).trimmed().isEmpty();
    const qint64 before = Received;
    Received += chunk.size();
    Event_ReceivingProgressed(before, Announced, chunk);
    EndIfIdle();
}

void cVersionChecker::Reply_Finished()
{
    if (!Reply)
        return;
    // Whatever arrived with the end.
    Reply_ReadyRead();
    if (!Reply)
        return;
    ReadReplyHead();
    QNetworkReply* reply = Reply;
    Reply = nullptr;
    reply->deleteLater();
    if (NoReply(reply->error(), ReplyStatus)) {
        Event_Error(int(reply->error()));
    } else {
        QString content = QString::fromUtf8(Content);
        // Only the start of an installer is kept: longer than "ERROR", it fails only when blank.
        if (InstallerReply() && Received > Content.size())
            content = InstallerBlank ? QString() : QStringLiteral("(installer)");
        Event_ContentReceived(reply->url().toString(), ReplyStatus, content);
    }
    EndIfIdle();
}

void cVersionChecker::EndIfIdle()
{
    if (Reply || Ended)
        return;
    Ended = true;
    deleteLater();
}

// ---- The events

void cVersionChecker::Event_ContentReceived(const QString& address, int status, const QString& content)
{
    Q_UNUSED(address)
    // A redirect is read from its "Location" before its body: it may have none.
    if (mStage == 2 && status >= 300 && status < 400) {
        FollowRedirect(content);
        return;
    }
    if (IsFailedReply(status, content)) {
        const Alert alert = AlertFor(Outcome::FailedReply, mStage, mManual, false);
        if (alert == Alert::None)
            return;
        StopDownload();
        ShowAlert(alert);
        return;
    }
    switch (mStage) {
    case 2:
        InstallerReplyReceived(status);
        break;
    case 1:
        InstallerAddressReceived(content);
        break;
    case 0:
        VersionReceived(content);
        break;
    default:
        break;
    }
}

void cVersionChecker::Event_Error(int errorNumber)
{
    const Alert alert = AlertFor(Outcome::ConnectionError, mStage, mManual, false);
    if (alert == Alert::None)
        return;
    StopDownload();
    ShowAlert(alert, errorNumber);
}

void cVersionChecker::Event_ReceivingProgressed(qint64 received, qint64 total, const QByteArray& data)
{
    if (mStage != 2 || !mOutputStream)
        return;
    Dlg_Progress* progress = Dlg_Progress::Instance();
    if (progress->isCancelled) {
        Disconnect();
        StopDownload();
        return;
    }
    progress->UpdateStatus(kCheckForUpdates::kStatusDownloadingNewVersion(), total, received + data.size());
    if (mOutputStream->write(data) != data.size())
        FileFailed(QStringLiteral("write"));
}

// ---- Stage 0: the version

void cVersionChecker::VersionReceived(const QString& content)
{
    bool cancelled = false;
    if (mManual) {
        cancelled = Dlg_Progress::IsOpen() && Dlg_Progress::Instance()->isCancelled;
        Dlg_Progress::CloseIfOpen();
    }
    const Outcome outcome = IsNewer(ReadVersion(content)) ? Outcome::Newer : Outcome::UpToDate;
    const Alert alert = AlertFor(outcome, mStage, mManual, cancelled);
    if (alert != Alert::NewVersion) {
        ShowAlert(alert);
        return;
    }
    for (;;) {
        switch (kyToolbox::Interface_ShowAlert(
            3, GenericStrings::kCaution(),
            ReplaceFirst(ReplaceFirst(kCheckForUpdates::kFreeUpgradeAvailable(), u"%1", content), u"%2", VersionText()),
            QString(), kStandardButtons::kDownloadBtn(), kStandardButtons::kNotYetBtn(),
            kStandardButtons::kWhatsNewBtn(), true, true, CheckWindow(), false)) {
        case 1:
            AskForInstallerAddress();
            return;
        case 2:
            if (QWidget* window = App().Window_VersionHistory
                    ? App().Window_VersionHistory(kStandardButtons::kWhatsNewBtn(), mSKU, VersionText(), content)
                    : nullptr)
                App().ShowModal(window);
            break;
        default:
            return;
        }
    }
}

// ---- Stage 1: the installer's address

void cVersionChecker::AskForInstallerAddress()
{
    mStage = 1;
    Send(InstallerAddress(App().MakerSite, mSKU, Version::kLanguageCode()));
}

void cVersionChecker::InstallerAddressReceived(const QString& address)
{
    // Nothing downloaded is fetched other than over HTTPS.
    if (!IsHttpsURL(address)) {
        ShowAlert(Alert::CorruptData);
        return;
    }
    mStage = 2;
    Dlg_Progress* progress = Dlg_Progress::Instance();
    progress->ShowCancelButton(true);
    progress->setWindowTitle(ReplaceFirst(kCheckForUpdates::kUpdateTitle(), u"%1", mAppName));
    progress->ST_Status->setText(kCheckForUpdates::kStatusDownloadingNewVersion());
    mFileName = LastPathPart(address);
    mFile = GetSaveFolder(mFileName);
    if (mFile.isEmpty()) {
        Dlg_Progress::CloseIfOpen();
        return;
    }
    mOutputStream = CreateDownloadFile(mFile);
    if (!mOutputStream->isOpen()) {
        FileFailed(QStringLiteral("create"));
        return;
    }
    progress = Dlg_Progress::Instance();
    progress->ProgressBar1->setRange(0, 100);
    progress->ProgressBar1->setValue(0);
    Send(address);
}

// ---- Stage 2: the installer

void cVersionChecker::FollowRedirect(const QString& body)
{
    const QString target = ++Redirects <= kMostRedirects ? RedirectTarget(Location, body) : QString();
    if (target.isEmpty() || !mOutputStream) {
        StopDownload();
        ShowAlert(Alert::CorruptData);
        return;
    }
    // The file holds the installer's bytes only, from its start.
    if (!mOutputStream->resize(0)) {
        FileFailed(QStringLiteral("empty"));
        return;
    }
    Send(target);
}

void cVersionChecker::InstallerReplyReceived(int status)
{
    if (status < 200 || !mOutputStream)
        return;
    // Complete only with every byte its server announced.
    if (Announced >= 0 && Received != Announced) {
        StopDownload();
        ShowAlert(Alert::CorruptData);
        return;
    }
    DownloadComplete();
}

void cVersionChecker::DownloadComplete()
{
    Dlg_Progress::CloseIfOpen();
    if (!mOutputStream->flush()) {
        FileFailed(QStringLiteral("write"));
        return;
    }
    mOutputStream->close();
    const QString downloaded = mOutputStream->fileName();
    mOutputStream.reset();
    // The installer keeps the name the user chose; a file or link of that name is replaced.
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(downloaded).toStdString(), QFile::encodeName(mFile).toStdString(),
                            failure);
    if (failure) {
        QFile::remove(downloaded);
        App().UnhandledException(std::make_exception_ptr(std::system_error(failure)));
        return;
    }
    kyToolbox::Interface_ShowAlert(0, GenericStrings::kWarning(),
                                   ReplaceFirst(kCheckForUpdates::kDownloadSuccessful(), u"%1", mAppName),
                                   ReplaceFirst(kCheckForUpdates::kDownloadSuccessfulComment(), u"%1", mAppName),
                                   kStandardButtons::kOkBtn(), QString(), QString(), false, false, CheckWindow(),
                                   false);
    mStage = 3;
    Seams::QuitApplication();
}

void cVersionChecker::StopDownload()
{
    Dlg_Progress::CloseIfOpen();
    if (!mOutputStream)
        return;
    // The file this download made, open until the download ends; nothing else is removed.
    if (mOutputStream->isOpen())
        mOutputStream->remove();
    mOutputStream.reset();
}

void cVersionChecker::FileFailed(const QString& what)
{
    const QString reason = mOutputStream ? mOutputStream->errorString() : QString();
    const QString file = mOutputStream ? mOutputStream->fileName() : DownloadName(mFile);
    const QString message = QStringLiteral("The installer could not %1 %2: %3").arg(what, file, reason);
    Disconnect();
    StopDownload();
    App().UnhandledException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

void cVersionChecker::ShowAlert(Alert alert, int errorNumber)
{
    switch (alert) {
    case Alert::CorruptData:
        kyToolbox::Interface_ShowAlert(2, GenericStrings::kError(), kCheckForUpdates::kErrorCorruptData(), QString(),
                                       kStandardButtons::kOkBtn(), QString(), QString(), false, false, CheckWindow(),
                                       true);
        break;
    case Alert::ConnectionError:
        kyToolbox::Interface_ShowAlert(
            2, GenericStrings::kError(),
            ReplaceFirst(kCheckForUpdates::kErrorContactingServer(), u"%1", QStringLiteral("Vendrel")),
            GenericStrings::kError() + QStringLiteral(" #") + QString::number(errorNumber), kStandardButtons::kOkBtn(),
            QString(), QString(), false, false, CheckWindow(), true);
        break;
    case Alert::UpToDate:
        kyToolbox::Interface_ShowAlert(0, GenericStrings::kCaution(),
                                       ReplaceFirst(kCheckForUpdates::kVersionUpToDate(), u"%1", mAppName),
                                       ReplaceFirst(kCheckForUpdates::kVersionUpToDateCommentShort(), u"%1", mAppName),
                                       kStandardButtons::kOkBtn(), QString(), QString(), false, false, CheckWindow(),
                                   false);
        break;
    case Alert::NewVersion:
    case Alert::None:
        break;
    }
}

} // namespace quobra
