/*
 * Tests the store of pinned certificate fingerprints, a text file with one
 * "host:port<TAB>fingerprint" line per entry. The tests cover how a fingerprint is computed; how
 * entries are added, looked up, replaced and reloaded; which hosts, ports, fingerprints and file
 * lines are refused or skipped; that a file the store could not read is never overwritten; and how
 * CertificateTrust::ReplacePin swaps an old pin for a renewed one. Each test works in a fresh
 * QTemporaryDir. WriteAll and ReadAll set up and compare the exact bytes of the file, and changes
 * to file permissions happen while a FilePermissionsApply is in scope.
 */
#include "app/TrustedCertificates.h"
#include "platform/CertificateTrust.h"

#include "FilePermissionsApply.h"
#include "PrefsFixture.h"

#include <QFileInfo>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {
// kPinA is what Fingerprint must return for pinned_cert.pem. kPinB is a second well-formed value,
// 64 lower-case hex characters.
const QString kPinA = QStringLiteral("1467cf8acef69611e1d90e80ac541c54f750d7a2ebd5db20eb8c4aa9f9e2c172");
const QString kPinB = QString(64, u'b');
} // namespace

class tst_TrustedCertificates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fingerprintOfACertificate();
    void addLookupAndReload();
    void unusableValuesAreRefused_data();
    void unusableValuesAreRefused();
    void damagedLinesAreSkipped();
    void unreadableFileIsNeverReplaced();
    void replacePin_data();
    void replacePin();
};

void tst_TrustedCertificates::fingerprintOfACertificate()
{
    // The fixture's TestData supplies the PEM bytes, and the file has to hold exactly one
    // certificate.
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(TestData(QStringLiteral("pinned_cert.pem")), QSsl::Pem);
    QCOMPARE(certificates.size(), 1);
    // As "openssl x509 -fingerprint -sha256" gives it, without colons, in lower case.
    QCOMPARE(TrustedCertificates::Fingerprint(certificates.first()), kPinA);
}

void tst_TrustedCertificates::addLookupAndReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trusted Certificates"));
    TrustedCertificates store(path);
    // At this point the file does not exist yet, and Load still succeeds with an empty store.
    QVERIFY(store.Load());
    QVERIFY(store.Lookup(QStringLiteral("ftp.example.com"), 21).isEmpty());

    // Host and fingerprint are given in upper case, yet the lookups below return lower-case kPinA
    // for the lower-case host, and the file stores "ftp.example.com:21". Both values are therefore
    // lowered before they are kept.
    QVERIFY(store.Add(QStringLiteral("FTP.Example.com"), 21, kPinA.toUpper()));
    QVERIFY(store.Add(QStringLiteral("ftp.example.com"), 990, kPinB));
    // An IPv6 literal holds colons itself; reading back "::1:2121" at the lookup below takes the
    // port from the last colon only.
    QVERIFY(store.Add(QStringLiteral("::1"), 2121, kPinB));
    QCOMPARE(store.Lookup(QStringLiteral("ftp.example.com"), 21), kPinA);
    QCOMPARE(store.Lookup(QStringLiteral("ftp.example.com"), 990), kPinB);
    QVERIFY(store.Lookup(QStringLiteral("ftp.example.com"), 22).isEmpty());
    QVERIFY(store.Lookup(QStringLiteral("ftp.example.org"), 21).isEmpty());

    // Pinning again replaces the earlier pin in place.
    QVERIFY(store.Add(QStringLiteral("ftp.example.com"), 21, kPinB));
    // Re-adding host:21 kept its place as the first line. Entries keep the order in which they
    // were added, with a TAB between the fields and LF at each line end.
    const QByteArray expected = "ftp.example.com:21\t" + kPinB.toLatin1() + "\nftp.example.com:990\t" + kPinB.toLatin1()
        + "\n::1:2121\t" + kPinB.toLatin1() + "\n";
    QCOMPARE(ReadAll(path), expected);
    // Read and write for the owner only, with nothing for group or others.
    QCOMPARE(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser);

    // A second instance that reads only the file finds the same pins, also when the host is looked
    // up in upper case.
    TrustedCertificates reloaded(path);
    QVERIFY(reloaded.Load());
    QCOMPARE(reloaded.Lookup(QStringLiteral("FTP.EXAMPLE.COM"), 21), kPinB);
    QCOMPARE(reloaded.Lookup(QStringLiteral("::1"), 2121), kPinB);
}

void tst_TrustedCertificates::unusableValuesAreRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("fingerprint");
    QTest::newRow("empty host") << "" << 21 << kPinA;
    // A line feed would split the record, and its second line would read as a pin for
    // ftp.example.com:21, so it has to be refused.
    QTest::newRow("line feed in host") << "evil\nftp.example.com:21" << 21 << kPinA;
    QTest::newRow("TAB in host") << "a\tb" << 21 << kPinA;
    QTest::newRow("blank in host") << "a b" << 21 << kPinA;
    QTest::newRow("port 0") << "host" << 0 << kPinA;
    // One character short of the 64 that a SHA-256 digest has in hex.
    QTest::newRow("short fingerprint") << "host" << 21 << kPinA.left(63);
    QTest::newRow("fingerprint with colons") << "host" << 21 << "14:67:CF";
    QTest::newRow("not hex") << "host" << 21 << QString(64, u'g');
    // A decimal digit outside ASCII; a check that accepts any Unicode digit would let it through,
    // so only ASCII hex passes.
    QTest::newRow("digits of another script") << "host" << 21 << QString(64, QChar(0x0663));
}

void tst_TrustedCertificates::unusableValuesAreRefused()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, fingerprint);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trusted Certificates"));
    // The file already holds a valid entry; a refused Add must leave both its bytes and the loaded
    // pin unchanged.
    QVERIFY(WriteAll(path, "host:21\t" + kPinA.toLatin1() + "\n"));
    TrustedCertificates store(path);
    QVERIFY(store.Load());
    QVERIFY(!store.Add(host, quint16(port), fingerprint));
    QCOMPARE(ReadAll(path), "host:21\t" + kPinA.toLatin1() + "\n");
    QCOMPARE(store.Lookup(QStringLiteral("host"), 21), kPinA);
}

void tst_TrustedCertificates::damagedLinesAreSkipped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trusted Certificates"));
    // "garbage" has no TAB, and "nohost" has no colon to separate the port.
    QVERIFY(WriteAll(path, "garbage\n"
                           "nohost\t" + kPinA.toLatin1() + "\n"
                           "a:99999\t" + kPinA.toLatin1() + "\n"
                           "b:21\tnot-a-fingerprint\n"
                           "d:21\t" + QString(64, QChar(0x0663)).toUtf8() + "\n"
                           "c:21\t" + kPinA.toLatin1() + "\r\n"
                           "c:21\t" + kPinB.toLatin1() + "\n"));
    TrustedCertificates store(path);
    QVERIFY(store.Load());
    QVERIFY(store.Lookup(QStringLiteral("a"), 34463).isEmpty());
    QVERIFY(store.Lookup(QStringLiteral("b"), 21).isEmpty());
    QVERIFY(store.Lookup(QStringLiteral("d"), 21).isEmpty());
    // The last line of a host wins; CR LF line ends are read.
    QCOMPARE(store.Lookup(QStringLiteral("c"), 21), kPinB);
}

void tst_TrustedCertificates::unreadableFileIsNeverReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trusted Certificates"));
    const QByteArray old = "host:21\t" + kPinA.toLatin1() + "\n";
    QVERIFY(WriteAll(path, old));
    {
        FilePermissionsApply permissions;
        // Write-only for the owner, so Load cannot read the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // A process such as root reads the file in spite of the permission bits, and the test
        // would then prove nothing.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this process can read a write-only file");
        TrustedCertificates store(path);
        // After a failed Load, Add must refuse; writing the store out would leave a file with only
        // "other" and lose the host:21 pin.
        QVERIFY(!store.Load());
        QVERIFY(!store.Add(QStringLiteral("other"), 21, kPinB));
        // Makes the file readable again for ReadAll below and for the removal of the temporary
        // folder.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QCOMPARE(ReadAll(path), old);
}

// A renewed certificate trusted in place of the old one: only while the old one is what is pinned
// for the host and port, and then the old pin is gone from the file, which stays private.
void tst_TrustedCertificates::replacePin_data()
{
    // Columns: the file before the call, whether its folder can be written, the expected
    // Replacement as int, and the file after the call.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QByteArray>("after");

    const QByteArray a = kPinA.toLatin1();
    const QByteArray b = kPinB.toLatin1();
    const QByteArray c = QByteArray(64, 'c');
    // Only the line for host:2121 changes; the other entry keeps its place and its pin.
    QTest::newRow("old one pinned") << "other:21\t" + a + "\nhost:2121\t" + a + "\n" << true << int(CertificateTrust::Replacement::Replaced)
                                    << "other:21\t" + a + "\nhost:2121\t" + b + "\n";
    // A host pinned as "HOST" still matches, and the rewritten line uses lower case.
    QTest::newRow("pinned in other case") << "HOST:2121\t" + a + "\n" << true << int(CertificateTrust::Replacement::Replaced)
                                          << "host:2121\t" + b + "\n";
    // Something other than the old pin is stored for host:2121, so nothing is replaced and
    // ChangedMeanwhile is reported.
    QTest::newRow("another one pinned meanwhile") << "host:2121\t" + c + "\n" << true
                                                  << int(CertificateTrust::Replacement::ChangedMeanwhile)
                                                  << "host:2121\t" + c + "\n";
    // A pin for another port of the same host counts as no pin for 2121.
    QTest::newRow("only another port pinned") << "host:21\t" + a + "\n" << true
                                              << int(CertificateTrust::Replacement::ChangedMeanwhile)
                                              << "host:21\t" + a + "\n";
    // The folder, not the file, is made read-only; NotSaved is expected, and the file stays
    // readable and unchanged.
    QTest::newRow("file cannot be written") << "host:2121\t" + a + "\n" << false
                                            << int(CertificateTrust::Replacement::NotSaved) << "host:2121\t" + a + "\n";
}

void tst_TrustedCertificates::replacePin()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, writable);
    QFETCH(int, replaced);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trusted Certificates"));
    QVERIFY(WriteAll(path, before));
    // ReplacePin finds the file through this callable, which here points it at the temporary file.
    CertificateTrust::SetStorePath([path] { return path; });
    CertificateTrust::ForgetRunPins();
    {
        FilePermissionsApply permissions;
        if (!writable) {
            // The folder gets read and search rights only, so no new entry can be created in it.
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // If a file can still be created in the folder, the process ignores the permission
            // bits and the row cannot test NotSaved.
            if (QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
                QSKIP("this process can write into a read-only folder");
        }
        QCOMPARE(int(CertificateTrust::ReplacePin(QStringLiteral("host"), 2121, kPinA, kPinB)), replaced);
        // Gives the owner write rights on the folder again, so the temporary folder can be
        // removed.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // An empty callable undoes the path set above, so later code does not use this temporary file.
    CertificateTrust::SetStorePath({});
    QCOMPARE(ReadAll(path), after);
    if (replaced == int(CertificateTrust::Replacement::Replaced)) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Checked only when the file was rewritten: the new file grants nothing to group or
        // others.
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    }
}

// Builds main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_TrustedCertificates)
#include "tst_TrustedCertificates.moc"
