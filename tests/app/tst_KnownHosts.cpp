/*
 * Checks KnownHosts, the store of trusted SSH host keys kept in an OpenSSH known-hosts file. It
 * covers the host pattern and fingerprint forms, and adding keys while lines the store did not
 * write are kept. It finds plain, listed and hashed entries after a reload, refuses values that
 * would break a line, and leaves an unreadable file untouched. LibSsh2 loads libssh2 at run time
 * and has it check hosts against a file KnownHosts wrote, showing that libssh2 accepts the format;
 * that test skips when the library is absent.
 */
#include "app/KnownHosts.h"

#include "FilePermissionsApply.h"
#include "PrefsFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using namespace quobra;
using namespace quobra::test;

namespace {

// An ed25519 host key made with ssh-keygen for these tests, and what ssh-keygen -l shows for it.
const QByteArray kKeyA = QByteArray::fromBase64("AAAAC3NzaC1lZDI1NTE5AAAAIBu3Up3Usm9WqHMrbNwDHBIYp6kQxUA8r+QaKgQ27a8y");
const QString kKeyAFingerprint = QStringLiteral("SHA256:68JUOzVOb9qDmKS/J36k0bnDpOHxHgOEIBhUVvfY8Ps");
// The same key in a hashed entry for "[127.0.0.1]:2222" (ssh-keygen -H).
const QByteArray kHashedLine = "|1|9PdeBerYFZ/Z6KEWB08ljt0hJ+k=|YSakrqv4JmxOJwkegyowle5hZms= ssh-ed25519 "
                               "AAAAC3NzaC1lZDI1NTE5AAAAIBu3Up3Usm9WqHMrbNwDHBIYp6kQxUA8r+QaKgQ27a8y";
// A second, hand-built key blob that differs from kKeyA, used wherever two keys must be told
// apart.
const QByteArray kKeyB = QByteArray("\x00\x00\x00\x0bssh-ed25519\x00\x00\x00\x20", 19) + QByteArray(32, '\x42');

// The parts of libssh2, which reads the file for libcurl, that check a host key.
class LibSsh2
{
public:
    // Symbols are looked up by name after dlopen, so the test builds and links without libssh2.
    // Any symbol that is not found leaves its pointer null, which Usable then reports.
    LibSsh2()
    {
        Handle = dlopen("libssh2.so.1", RTLD_NOW);
        if (!Handle)
            return;
        Init = reinterpret_cast<int (*)(int)>(dlsym(Handle, "libssh2_init"));
        SessionInit = reinterpret_cast<void* (*)(void*, void*, void*, void*)>(dlsym(Handle, "libssh2_session_init_ex"));
        SessionFree = reinterpret_cast<int (*)(void*)>(dlsym(Handle, "libssh2_session_free"));
        KnownInit = reinterpret_cast<void* (*)(void*)>(dlsym(Handle, "libssh2_knownhost_init"));
        KnownFree = reinterpret_cast<void (*)(void*)>(dlsym(Handle, "libssh2_knownhost_free"));
        ReadFile = reinterpret_cast<int (*)(void*, const char*, int)>(dlsym(Handle, "libssh2_knownhost_readfile"));
        CheckP = reinterpret_cast<int (*)(void*, const char*, int, const char*, size_t, int, void**)>(
            dlsym(Handle, "libssh2_knownhost_checkp"));
    }
    ~LibSsh2()
    {
        // The library stays loaded for the object's whole life, because the function pointers
        // point into it.
        if (Handle)
            dlclose(Handle);
    }
    bool Usable() const { return Init && SessionInit && SessionFree && KnownInit && KnownFree && ReadFile && CheckP; }

    // 0 match, 1 mismatch, 2 not found; negative when the file cannot be read.
    int Check(const QString& file, const char* host, int port, const QByteArray& key)
    {
        // Flags for libssh2's known-host calls, as their names say: an OpenSSH-format file, a
        // plain host name and a raw ed25519 key.
        constexpr int kFileOpenSsh = 1;
        constexpr int kTypePlain = 1;
        constexpr int kKeyRaw = 1 << 16;
        constexpr int kKeyEd25519 = 7 << 18;
        // Each check builds its own session and known-host list and frees both, so checks share no
        // state; the list is freed before the session it was made from.
        Init(0);
        void* session = SessionInit(nullptr, nullptr, nullptr, nullptr);
        void* hosts = KnownInit(session);
        int result = ReadFile(hosts, QFile::encodeName(file).constData(), kFileOpenSsh);
        // A failed read skips the lookup, and its negative code is returned unchanged.
        if (result >= 0)
            result = CheckP(hosts, host, port, key.constData(), size_t(key.size()), kTypePlain | kKeyRaw | kKeyEd25519,
                            nullptr);
        KnownFree(hosts);
        SessionFree(session);
        return result;
    }

private:
    void* Handle = nullptr;
    int (*Init)(int) = nullptr;
    void* (*SessionInit)(void*, void*, void*, void*) = nullptr;
    int (*SessionFree)(void*) = nullptr;
    void* (*KnownInit)(void*) = nullptr;
    void (*KnownFree)(void*) = nullptr;
    int (*ReadFile)(void*, const char*, int) = nullptr;
    int (*CheckP)(void*, const char*, int, const char*, size_t, int, void**) = nullptr;
};

} // namespace

class tst_KnownHosts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostPattern_data();
    void hostPattern();
    void fingerprint();
    void addLookupAndReload();
    void hashedEntriesAreFound();
    void unusableValuesAreRefused_data();
    void unusableValuesAreRefused();
    void libssh2ReadsTheFile();
    void unreadableFileIsNeverReplaced();
};

void tst_KnownHosts::hostPattern_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    // Port 22 gives the bare lower-case host, and any other port wraps it as [host]:port.
    QTest::newRow("standard port") << "sftp.example.com" << 22 << "sftp.example.com";
    QTest::newRow("other port") << "sftp.example.com" << 2222 << "[sftp.example.com]:2222";
    QTest::newRow("lower case") << "SFTP.Example.COM" << 22 << "sftp.example.com";
    QTest::newRow("address") << "127.0.0.1" << 2200 << "[127.0.0.1]:2200";
}

void tst_KnownHosts::hostPattern()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, expected);
    QCOMPARE(KnownHosts::HostPattern(host, quint16(port)), expected);
}

void tst_KnownHosts::fingerprint()
{
    // The form ssh-keygen -l shows: SHA256: followed by the digest in base64 without padding.
    QCOMPARE(KnownHosts::Fingerprint(kKeyA), kKeyAFingerprint);
}

void tst_KnownHosts::addLookupAndReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Known Hosts"));
    // Lines the store did not write, a comment and a revoked entry, must survive every Add byte
    // for byte.
    const QByteArray foreign = "# kept as it is\n@revoked * ssh-ed25519 " + kKeyB.toBase64() + "\n";
    QVERIFY(WriteAll(path, foreign));

    KnownHosts store(path);
    QVERIFY(store.Load());
    QVERIFY(store.Lookup(QStringLiteral("sftp.example.com"), 22, QStringLiteral("ssh-ed25519")).isEmpty());
    // A mixed-case host is stored in lower case, as the expected text shows.
    QVERIFY(store.Add(QStringLiteral("SFTP.example.com"), 22, QStringLiteral("ssh-ed25519"), kKeyA));
    QVERIFY(store.Add(QStringLiteral("127.0.0.1"), 2222, QStringLiteral("ssh-ed25519"), kKeyB));
    // The same key again adds no line.
    QVERIFY(store.Add(QStringLiteral("sftp.example.com"), 22, QStringLiteral("ssh-ed25519"), kKeyA));

    // New entries are appended after the foreign text, one per line as pattern, type and base64
    // key; the repeated Add left no third line.
    const QByteArray expected = foreign + "sftp.example.com ssh-ed25519 " + kKeyA.toBase64() + "\n[127.0.0.1]:2222 ssh-ed25519 "
        + kKeyB.toBase64() + "\n";
    QCOMPARE(ReadAll(path), expected);
    // The file the store creates is owner-only, compared in full here.
    QCOMPARE(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser);

    KnownHosts reloaded(path);
    QVERIFY(reloaded.Load());
    QCOMPARE(reloaded.Lookup(QStringLiteral("sftp.example.com"), 22, QStringLiteral("ssh-ed25519")), kKeyA);
    QCOMPARE(reloaded.Lookup(QStringLiteral("127.0.0.1"), 2222, QStringLiteral("ssh-ed25519")), kKeyB);
    // The same host on another port, or with another key type, finds nothing.
    QVERIFY(reloaded.Lookup(QStringLiteral("127.0.0.1"), 22, QStringLiteral("ssh-ed25519")).isEmpty());
    QVERIFY(reloaded.Lookup(QStringLiteral("sftp.example.com"), 22, QStringLiteral("ssh-rsa")).isEmpty());
    // A revoked key is no trusted key.
    QVERIFY(reloaded.Lookup(QStringLiteral("anything"), 22, QStringLiteral("ssh-ed25519")).isEmpty());
}

void tst_KnownHosts::hashedEntriesAreFound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Known Hosts"));
    // A comma-separated host list ending in CRLF, followed by a hashed entry whose host can only
    // be found by hashing the asked pattern with the entry's salt.
    QVERIFY(WriteAll(path, "a.example,b.example ssh-ed25519 " + kKeyB.toBase64() + "\r\n" + kHashedLine + "\n"));
    KnownHosts store(path);
    QVERIFY(store.Load());
    QCOMPARE(store.Lookup(QStringLiteral("127.0.0.1"), 2222, QStringLiteral("ssh-ed25519")), kKeyA);
    QVERIFY(store.Lookup(QStringLiteral("127.0.0.1"), 2223, QStringLiteral("ssh-ed25519")).isEmpty());
    QCOMPARE(store.Lookup(QStringLiteral("b.example"), 22, QStringLiteral("ssh-ed25519")), kKeyB);
}

void tst_KnownHosts::unusableValuesAreRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("key");
    // Line feeds, blanks and commas would split a line or add host patterns, and an empty host,
    // type or key would leave a field empty. Port 0 is refused too.
    QTest::newRow("line feed in host") << "h\nevil ssh-ed25519 AAAA" << 22 << "ssh-ed25519" << kKeyA;
    QTest::newRow("blank in host") << "h evil" << 22 << "ssh-ed25519" << kKeyA;
    QTest::newRow("comma in host") << "h,evil" << 22 << "ssh-ed25519" << kKeyA;
    QTest::newRow("empty host") << "" << 22 << "ssh-ed25519" << kKeyA;
    QTest::newRow("port 0") << "h" << 0 << "ssh-ed25519" << kKeyA;
    QTest::newRow("blank in key type") << "h" << 22 << "ssh ed25519" << kKeyA;
    QTest::newRow("empty key type") << "h" << 22 << "" << kKeyA;
    QTest::newRow("empty key") << "h" << 22 << "ssh-ed25519" << QByteArray();
}

void tst_KnownHosts::unusableValuesAreRefused()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, type);
    QFETCH(QByteArray, key);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Known Hosts"));
    KnownHosts store(path);
    // Refused before touching the disk: the file must not even be created.
    QVERIFY(!store.Add(host, quint16(port), type, key));
    QVERIFY(!QFileInfo::exists(path));
}

void tst_KnownHosts::libssh2ReadsTheFile()
{
    LibSsh2 ssh;
    if (!ssh.Usable())
        QSKIP("libssh2 is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Known Hosts"));
    KnownHosts store(path);
    QVERIFY(store.Add(QStringLiteral("sftp.example.com"), 22, QStringLiteral("ssh-ed25519"), kKeyA));
    QVERIFY(store.Add(QStringLiteral("127.0.0.1"), 2222, QStringLiteral("ssh-ed25519"), kKeyB));

    QCOMPARE(ssh.Check(path, "sftp.example.com", 22, kKeyA), 0);
    QCOMPARE(ssh.Check(path, "127.0.0.1", 2222, kKeyB), 0);
    QCOMPARE(ssh.Check(path, "127.0.0.1", 2222, kKeyA), 1);
    QCOMPARE(ssh.Check(path, "127.0.0.1", 22, kKeyB), 2);
    QCOMPARE(ssh.Check(path, "other.example.com", 22, kKeyA), 2);
}

void tst_KnownHosts::unreadableFileIsNeverReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Known Hosts"));
    const QByteArray old = "h ssh-ed25519 " + kKeyA.toBase64() + "\n";
    QVERIFY(WriteAll(path, old));
    {
        FilePermissionsApply permissions;
        // Write-only: Load cannot read it, and Add must then refuse instead of writing a file that
        // would lose the lines it could not see.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this process can read a write-only file");
        KnownHosts store(path);
        QVERIFY(!store.Load());
        QVERIFY(!store.Add(QStringLiteral("other"), 22, QStringLiteral("ssh-ed25519"), kKeyB));
        // Read permission comes back so the content can be compared afterwards.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QCOMPARE(ReadAll(path), old);
}

QTEST_GUILESS_MAIN(tst_KnownHosts)
#include "tst_KnownHosts.moc"
