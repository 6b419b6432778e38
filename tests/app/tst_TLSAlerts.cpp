// What the user is told about a failed connection, failure by failure, and what the question
// about an unverified certificate shows.
#include "app/TLSAlerts.h"
#include "platform/CertificateTrust.h"
#include "platform/SSLSocket.h"

#include <QLocale>
#include <QTest>

using namespace quobra;

// Registers TLSFailure as a Qt metatype so that QTest::addColumn<TLSFailure> and QFETCH can carry
// whole failures as a column of the data table.
Q_DECLARE_METATYPE(quobra::TLSFailure)

namespace {

// Two different 64-character fingerprints, the length of a SHA-256 digest in hex, so each expected
// explanation shows by its content which one was printed as trusted and which as offered.
const QString kPinned = QString(64, QLatin1Char('a'));
const QString kOffered = QString(64, QLatin1Char('b'));

// Uses the same host and port that connectionError passes to ConnectionError, so both sources
// agree on "ftp.example.com:2121". An empty trusted fingerprint stands for nothing pinned, and an
// empty error for no TLS error text.
TLSFailure Failure(const QString& trusted, const QString& offered, const QString& error)
{
    TLSFailure failure;
    failure.Host = QStringLiteral("ftp.example.com");
    failure.Port = 2121;
    failure.TrustedFingerprint = trusted;
    failure.OfferedFingerprint = offered;
    failure.Error = error;
    return failure;
}

} // namespace

class tst_TLSAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a socket error code and the failure details with the exact message and
    // explanation the user is shown.
    void connectionError_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<TLSFailure>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");

        // All five network-level codes share this one message and an empty explanation, and their
        // rows carry an empty TLSFailure, so no failure detail enters their text.
        const QString notFound =
            QStringLiteral("An error occurred while connecting to 'ftp.example.com' (port 2121). The server could not be found "
                           "or is not responding.");
        // Structured bindings over a braced list of pairs; each name becomes the row tag, and each
        // code is stored as int to fit the column type.
        for (const auto& [name, code] : {std::pair{"refused", SSLSocket::ErrorConnectionRefused},
                                         std::pair{"no such host", SSLSocket::ErrorHostNotFound},
                                         std::pair{"timed out", SSLSocket::ErrorTimedOut},
                                         std::pair{"network", SSLSocket::ErrorNetwork},
                                         std::pair{"other", SSLSocket::ErrorGeneral}})
            QTest::newRow(name) << int(code) << TLSFailure() << notFound << QString();

        // A trusted fingerprint together with ErrorCertificateRefused gives the "has changed"
        // wording. Both fingerprints are listed, and with an empty error no "TLS error:" line
        // follows them.
        QTest::newRow("certificate changed")
            << int(SSLSocket::ErrorCertificateRefused) << Failure(kPinned, kOffered, QString())
            << QStringLiteral("The certificate of 'ftp.example.com' has changed since you trusted it. The connection was refused.")
            << QStringLiteral("Server: ftp.example.com:2121\nTrusted certificate (SHA-256): %1\nOffered certificate (SHA-256): %2")
                   .arg(kPinned, kOffered);
        // The same change, but with a verification error as well: that error is added as a last
        // "TLS error:" line after the two fingerprints.
        QTest::newRow("certificate changed, and unverified")
            << int(SSLSocket::ErrorCertificateRefused)
            << Failure(kPinned, kOffered, QStringLiteral("The certificate is self-signed, and untrusted"))
            << QStringLiteral("The certificate of 'ftp.example.com' has changed since you trusted it. The connection was refused.")
            << QStringLiteral("Server: ftp.example.com:2121\nTrusted certificate (SHA-256): %1\nOffered certificate (SHA-256): %2\n"
                              "TLS error: The certificate is self-signed, and untrusted")
                   .arg(kPinned, kOffered);
        // With no trusted fingerprint the wording becomes "is not trusted" and the trusted line is
        // dropped. An error spanning two lines is appended as it is, with its line feed kept.
        QTest::newRow("certificate not trusted")
            << int(SSLSocket::ErrorCertificateRefused)
            << Failure(QString(), kOffered, QStringLiteral("The certificate has expired\nThe host name did not match"))
            << QStringLiteral("The certificate of 'ftp.example.com' is not trusted. The connection was refused.")
            << QStringLiteral("Server: ftp.example.com:2121\nOffered certificate (SHA-256): %1\n"
                              "TLS error: The certificate has expired\nThe host name did not match")
                   .arg(kOffered);
        // Shared by the failure and the expected explanation, so the raw OpenSSL text has to
        // appear unchanged after "TLS error: ".
        const QString versionError =
            QStringLiteral("Error during SSL handshake: error:0A00042E:SSL routines::tlsv1 alert protocol version");
        QTest::newRow("TLS version refused")
            << int(SSLSocket::ErrorTLSVersion) << Failure(QString(), QString(), versionError)
            << QStringLiteral("The server 'ftp.example.com' refused the TLS version chosen for this account.")
            << QStringLiteral("Server: ftp.example.com:2121\nTLS error: ") + versionError;
        const QString handshakeError = QStringLiteral("Error during SSL handshake: error:0A000410:SSL routines::sslv3 alert handshake failure");
        QTest::newRow("TLS handshake")
            << int(SSLSocket::ErrorTLSHandshake) << Failure(QString(), QString(), handshakeError)
            << QStringLiteral("The secure connection (TLS) to 'ftp.example.com' could not be set up.")
            << QStringLiteral("Server: ftp.example.com:2121\nTLS error: ") + handshakeError;
        // With a default TLSFailure the explanation names only the host, with no ":2121" and no
        // error line, even though the port is passed to ConnectionError.
        QTest::newRow("TLS handshake, nothing known")
            << int(SSLSocket::ErrorTLSHandshake) << TLSFailure()
            << QStringLiteral("The secure connection (TLS) to 'ftp.example.com' could not be set up.")
            << QStringLiteral("Server: ftp.example.com");
    }

    // Takes host and port as separate arguments next to the failure, then checks both texts and
    // also whether the offer to trust the new certificate instead is made.
    void connectionError()
    {
        QFETCH(int, code);
        QFETCH(TLSFailure, failure);
        QFETCH(QString, message);
        QFETCH(QString, explanation);

        const TLSAlerts::Alert alert = TLSAlerts::ConnectionError(code, failure, QStringLiteral("ftp.example.com"), 2121);
        QCOMPARE(alert.Message, message);
        QCOMPARE(alert.Explanation, explanation);
        // Only a certificate that changed since it was trusted can be trusted in its place.
        QCOMPARE(TLSAlerts::CanTrustInstead(code, failure),
                 code == SSLSocket::ErrorCertificateRefused && !failure.TrustedFingerprint.isEmpty());
    }

    // The second step after a changed certificate: both fingerprints, what the new certificate
    // says of itself, and that it replaces the old one for this host and port.
    void replaceCertificateQuestion()
    {
        // A changed pin whose new certificate also fails verification: the case in which the user
        // may be asked to replace the old pin.
        TLSFailure failure = Failure(kPinned, kOffered, QStringLiteral("The certificate is self-signed, and untrusted"));
        failure.OfferedSubject = QStringLiteral("ftp.example.com (Example Ltd)");
        failure.OfferedIssuer = QStringLiteral("ftp.example.com (Example Ltd)");
        // A time of day is set, but the expected text shows dates only, in the locale's long
        // format.
        failure.OfferedFrom = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime);
        failure.OfferedUntil = QDateTime(QDate(2028, 2, 28), QTime(12, 0), Qt::LocalTime);

        // Only the failure is passed in, so the host and port in the closing sentence must come
        // from failure.Host and failure.Port.
        const TLSAlerts::Alert text = TLSAlerts::ReplaceCertificateQuestion(failure);
        QCOMPARE(text.Message, QStringLiteral("Do you want to trust the new certificate of 'ftp.example.com' in place of "
                                              "the one you trusted before?"));
        // The expected dates are built at run time with the default locale, so this comparison
        // does not depend on the machine's language.
        const QLocale locale;
        QCOMPARE(text.Explanation,
                 QStringLiteral("Trusted certificate (SHA-256): %1\nOffered certificate (SHA-256): %2\n"
                                "Issued to: ftp.example.com (Example Ltd)\nIssued by: ftp.example.com (Example Ltd)\n"
                                "Valid from: %3\nValid until: %4\n"
                                "Problem: The certificate is self-signed, and untrusted\n\n"
                                "Trust it only if you know that the server's certificate was renewed. It then replaces "
                                "the old certificate for ftp.example.com:2121, which is no longer trusted.")
                     .arg(kPinned, kOffered, locale.toString(QDate(2026, 3, 1), QLocale::LongFormat),
                          locale.toString(QDate(2028, 2, 28), QLocale::LongFormat)));
    }

    // OpenSSL's words for "no TLS version both sides allow", and others that are not.
    void versionRefusal_data()
    {
        // The string is OpenSSL's error text alone; the test function adds the handshake prefix
        // around it.
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("refusal");
        // The first three rows are the ways a version mismatch shows up: the peer's alert, a
        // server choosing an older version, and a version that is too low.
        QTest::newRow("peer's alert") << "error:0A00042E:SSL routines::tlsv1 alert protocol version" << true;
        QTest::newRow("server chose an older one") << "error:0A000102:SSL routines::unsupported protocol" << true;
        QTest::newRow("too low") << "error:0A00018A:SSL routines::version too low" << true;
        // Rejected although they come from the handshake too; "wrong version number" is what the
        // row name calls not TLS at all.
        QTest::newRow("handshake failure") << "error:0A000410:SSL routines::sslv3 alert handshake failure" << false;
        QTest::newRow("not TLS at all") << "error:0A00010B:SSL routines::wrong version number" << false;
    }

    void versionRefusal()
    {
        QFETCH(QString, error);
        QFETCH(bool, refusal);
        // With the prefix added, IsVersionRefusal has to find the reason inside a longer message
        // and cannot rely on matching the whole string.
        QCOMPARE(SSLSocket::IsVersionRefusal(QStringLiteral("Error during SSL handshake: ") + error), refusal);
    }

    // The first question about a certificate that nothing is pinned for yet. It shows subject,
    // issuer, validity, fingerprint and problem, and then says that connecting pins the
    // certificate.
    void certificateQuestion()
    {
        CertificateQuestion question;
        question.Host = QStringLiteral("ftp.example.com");
        // Port 21 differs from the 2121 used above; the expected ":21" shows that the port comes
        // from the question.
        question.Port = 21;
        question.Reason = QStringLiteral("The certificate is self-signed, and untrusted");
        question.Fingerprint = kOffered;
        question.Subject = QStringLiteral("ftp.example.com (Example Ltd)");
        question.Issuer = QStringLiteral("Example CA (Example Ltd)");
        question.ValidFrom = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::LocalTime);
        question.ValidUntil = QDateTime(QDate(2027, 2, 28), QTime(12, 0), Qt::LocalTime);

        const TLSAlerts::Alert text = TLSAlerts::CertificateQuestionText(question);
        QCOMPARE(text.Message,
                 QStringLiteral("The certificate of 'ftp.example.com' could not be verified. Do you want to connect anyway?"));
        const QLocale locale;
        QCOMPARE(text.Explanation,
                 QStringLiteral("Issued to: ftp.example.com (Example Ltd)\nIssued by: Example CA (Example Ltd)\n"
                                "Valid from: %1\nValid until: %2\nSHA-256 fingerprint: %3\n"
                                "Problem: The certificate is self-signed, and untrusted\n\n"
                                "If you connect, this certificate is trusted from now on for ftp.example.com:21, and "
                                "you will not be asked about it again.")
                     .arg(locale.toString(QDate(2025, 3, 1), QLocale::LongFormat),
                          locale.toString(QDate(2027, 2, 28), QLocale::LongFormat), kOffered));
    }
};

// Builds main with a QCoreApplication and no GUI, which these text-only tests are enough for.
QTEST_GUILESS_MAIN(tst_TLSAlerts)
#include "tst_TLSAlerts.moc"
