/*
 * Runs the Python FTPES fixture as a child process for one test. Start writes a configuration file
 * into a temporary folder and launches the script with its output going to server.log in that
 * folder. It then polls that log until the server names its port. The destructor stops the
 * process. Static helpers read the fixture's certificate paths and call openssl to make further
 * certificates.
 */
#include "ScriptedFtpesServer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace quobra::test {

namespace {

// The fixture whose SERVER_CERT and CA_CERT values ServerValue reads.
const QString kFixture = QStringLiteral("ticketless_ftpes");
constexpr int kStartTimeoutMs = 20000;

} // namespace

ScriptedFtpesServer::ScriptedFtpesServer(const QStringList& options)
    : Options(options)
{
}

ScriptedFtpesServer::~ScriptedFtpesServer()
{
    // Asks the process to terminate first, and kills it only if it has not ended within 5 seconds.
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

QString ScriptedFtpesServer::Root() const
{
    return Folder.filePath(QStringLiteral("root"));
}

QString ScriptedFtpesServer::CertificatePath()
{
    return ServerValue(kFixture, QStringLiteral("SERVER_CERT"));
}

QString ScriptedFtpesServer::AuthorityPath()
{
    return ServerValue(kFixture, QStringLiteral("CA_CERT"));
}

bool ScriptedFtpesServer::MakeOtherCertificate(const QString& folder, QString* certificate, QString* key)
{
    // Both output paths are filled in before anything is made, so the caller gets them even on
    // failure. The authority's key is expected as ca.key beside its certificate.
    const QDir here(folder);
    const QDir authority = QFileInfo(AuthorityPath()).dir();
    *certificate = here.filePath(QStringLiteral("other.pem"));
    *key = here.filePath(QStringLiteral("other.key"));
    const QString request = here.filePath(QStringLiteral("other.csr"));
    QFile extensions(here.filePath(QStringLiteral("other.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("basicConstraints = critical, CA:FALSE\n"
                            "keyUsage = critical, digitalSignature, keyEncipherment\n"
                            "extendedKeyUsage = serverAuth\n"
                            "subjectAltName = IP:127.0.0.1, DNS:localhost\n")
               < 0)
        return false;
    extensions.close();
    // There are two openssl steps: first a new P-256 key with a signing request, then that request
    // signed by the authority for 30 days.
    const QList<QStringList> steps = {
        {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), *key, QStringLiteral("-out"), request, QStringLiteral("-subj"),
         QStringLiteral("/O=Quobra Tests/CN=127.0.0.1")},
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
         AuthorityPath(), QStringLiteral("-CAkey"), authority.filePath(QStringLiteral("ca.key")),
         QStringLiteral("-set_serial"), QStringLiteral("4242"), QStringLiteral("-days"), QStringLiteral("30"),
         QStringLiteral("-sha256"), QStringLiteral("-extfile"), extensions.fileName(), QStringLiteral("-out"), *certificate},
    };
    for (const QStringList& step : steps) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), step);
        // A step that fails or runs past 60 s stops the remaining steps, and its merged output is
        // logged as a warning.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            qWarning("%s", openssl.readAll().constData());
            return false;
        }
    }
    return true;
}

QString ScriptedFtpesServer::Log() const
{
    QFile log(Folder.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool ScriptedFtpesServer::MakeSelfSignedCertificate(const QString& pemPath, const QString& keyPath,
                                                    const QString& organization, QString* error)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1/O=") + organization, QStringLiteral("-keyout"), keyPath,
                QStringLiteral("-out"), pemPath});
    // Success also needs a normal exit, so a crash counts as failure; *error gets openssl's output
    // either way.
    const bool made = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    *error = QString::fromLocal8Bit(tool.readAll());
    return made;
}

bool ScriptedFtpesServer::Start()
{
    const QString certificate = CertificatePath();
    // Fails early when the temporary folder, the fixture certificate or the root folder is
    // missing.
    if (!Folder.isValid() || certificate.isEmpty() || !QDir().mkpath(Root()))
        return false;
    // The fixture keeps the certificate's key beside it.
    const QString key = QFileInfo(certificate).dir().filePath(QStringLiteral("server.key"));
    // Port 0 and a passive range of 0 leave the choice of ports to the system. The test's Options
    // lines are appended after these.
    QStringList config = {QStringLiteral("PORT=0"), QStringLiteral("PASV_MIN=0"), QStringLiteral("PASV_MAX=0"),
                          QStringLiteral("ROOT=") + Root(), QStringLiteral("CERT=") + certificate,
                          QStringLiteral("KEY=") + key, QStringLiteral("USER=") + User(),
                          QStringLiteral("PASSWORD=") + Password()};
    config << Options;
    QFile file(Folder.filePath(QStringLiteral("server.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write((config.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
        return false;
    file.close();

    Process.setProcessChannelMode(QProcess::MergedChannels);
    // Both channels go into one file; Log reads that same file, and Start looks for the port in
    // it.
    Process.setStandardOutputFile(Folder.filePath(QStringLiteral("server.log")));
    Process.start(QStringLiteral("/usr/bin/python3"),
                  {SourcePath(QStringLiteral("tests/fixtures/ftpes_server.py")), file.fileName()});
    if (!Process.waitForStarted(kStartTimeoutMs))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    // Polls the log every 20 ms, for at most 20 s and only while the process runs, so a server
    // that exits early ends the wait at once with false.
    while (timer.elapsed() < kStartTimeoutMs && Process.state() == QProcess::Running) {
        const QRegularExpressionMatch match = listening.match(Log());
        if (match.hasMatch()) {
            ListenPort = quint16(match.captured(1).toUInt());
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace quobra::test
