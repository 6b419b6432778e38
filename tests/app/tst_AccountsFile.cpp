/*
 * Checks how AccountsFile turns FTP_Server records into tab-separated lines and back, and how it
 * reads and writes the whole accounts file. Server_Serialize writes 16 fields in a fixed order.
 * Server_Deserialize reads a line leniently, falling back to defaults and giving a fresh UniqueID
 * where one is missing. Parse splits file bytes into lines and hands out new IDs for missing or
 * repeated ones. Read and Write work on disk and must leave the file private to its owner. init
 * pins the clock to kReadAt so that the fallback dates and new IDs each test sees can be
 * predicted.
 */
#include "app/AccountsFile.h"
#include "platform/Clock.h"

#include "FilePermissionsApply.h"
#include "PrefsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

// The fixed time the clock returns during each test: fallback dates read as 2024-05-17 08:30:12
// and new IDs begin with 20240517083012.
const Date kReadAt(2024, 5, 17, 8, 30, 12);

QStringList BaseFields()
{
    return {"Office", "ftp.example.com", "21", "/pub", "1", "ann", "secret", "https://example.com",
            "2", "L3B1YgkvaG9tZS9hbm4vd3d3", "2023-11-02 17:45:09", "1", "20231102174509ABCDEFGHIJ",
            "5", "1", "1"};
}

// The base line with some fields (numbered from 1) replaced.
QString LineWith(const QList<QPair<int, QString>>& changes)
{
    QStringList fields = BaseFields();
    for (const auto& [number, value] : changes)
        fields[number - 1] = value;
    return fields.join('\t');
}

// Builds a record whose fields follow from the row's codes, so rows differ. The port is 2100 plus
// the protocol, passive is on for even protocols, hidden is on for odd security codes and
// stay-connected only for login 1. The date's seconds are the security code modulo 60, so security
// 99 gives 39. The password mixes quotes, a blank, '=', ';' and a non-ASCII letter to show they
// pass through a line unchanged.
FTP_ServerPtr Account(const QString& name, qint64 protocol, qint64 security, qint64 login, const QStringList& paths)
{
    auto account = std::make_shared<FTP_Server>(
        name, QStringLiteral("host-%1.example.org").arg(protocol), 2100 + protocol, paths.join('\t'),
        QStringLiteral("/home/ann/www/"), protocol % 2 == 0, QStringLiteral("ann"),
        QStringLiteral("p@ss word=\"x\";ü"), protocol, security, QStringLiteral("https://example.org/~ann"),
        std::make_shared<Date>(2024, 2, 29, 23, 59, security % 60), security % 2 == 1, login == 1, login,
        QStringLiteral("20240229235900ZXCVBNMASD"));
    return account;
}

// The mode expected for a private accounts file: read and write for its owner, the user running
// the test, and nothing for anyone else.
constexpr auto kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser;

} // namespace

class tst_AccountsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the time source so that dates and IDs made while reading can be predicted; cleanup
    // drops it again after each test.
    void init() { SetNowSource([] { return kReadAt; }); }
    void cleanup() { SetNowSource({}); }

    void lineForm();
    void roundTrip_data();
    void roundTrip();
    void lenientRead_data();
    void lenientRead();
    void lineEndsAndBlankLines();
    void copiedLineGetsItsOwnID();
    void missingFileIsCreatedEmptyAndPrivate();
    void newFileIsPrivate();
    void failedSaveKeepsTheOldFile();
    void unreadableFileIsReported();
};

void tst_AccountsFile::lineForm()
{
    const auto account = std::make_shared<FTP_Server>(
        "Büro FTP", "ftp.example.com", 2121, "/pub\t/home/ann/www", "/pub/incoming/", true, "ann",
        "p@ss\"w0rd =", 1, 5, "https://example.com/~ann", std::make_shared<Date>(2024, 3, 7, 9, 5, 3), true, false,
        0, "20240307090503ABCDEFGHIJ");
    // Switches are written as 1 or 0 and the date as yyyy-MM-dd hh:mm:ss. The two tab-joined
    // folders become one encoded field, and the password's quote, blank and '=' are written as
    // they stand.
    QCOMPARE(AccountsFile::Server_Serialize(*account),
             QStringLiteral("Büro FTP\tftp.example.com\t2121\t/pub/incoming/\t1\tann\tp@ss\"w0rd =\t"
                            "https://example.com/~ann\t1\tL3B1YgkvaG9tZS9hbm4vd3d3\t2024-03-07 09:05:03\t1\t"
                            "20240307090503ABCDEFGHIJ\t5\t0\t0"));

    // Empty values still give all 16 fields, and no folders an empty field 10.
    FTP_Server empty;
    empty.LastModified = std::make_shared<Date>(2024, 1, 2, 3, 4, 5);
    QCOMPARE(AccountsFile::Server_Serialize(empty), QStringLiteral("\t\t0\t\t0\t\t\t\t0\t\t2024-01-02 03:04:05\t0\t\t0\t0\t0"));

    // The file: UTF-8, every line ended by LF, in the list's order.
    const QByteArray text = AccountsFile::Text({account, std::make_shared<FTP_Server>(empty)});
    // The u-umlaut arrives as its two UTF-8 bytes, so Text encodes as UTF-8 and not as Latin-1.
    QVERIFY(text.startsWith("B\xc3\xbcro FTP\t"));
    // Two records give exactly two line feeds: there is no header and no blank line, and the last
    // record is ended as well.
    QCOMPARE(text.count('\n'), 2);
    QVERIFY(text.endsWith("\t0\t0\t0\n"));
}

// 24 rows pair every protocol from 0 to 3 with the security codes 0, 1, 4, 5, 6 and 99. The login
// and the folder set both cycle with (protocol + security) % 3, so protocol 1 with security 5
// gives login 0 and no folders. Each folder set (none, one, or three with blanks and accents)
// meets several codes.
void tst_AccountsFile::roundTrip_data()
{
    QTest::addColumn<qint64>("protocol");
    QTest::addColumn<qint64>("security");
    QTest::addColumn<qint64>("login");
    QTest::addColumn<QStringList>("paths");
    const QList<QStringList> pathSets {{}, {"/pub"}, {"/srv/ftp/Répertoire partagé", "/", "/a b/c"}};
    for (const qint64 protocol : {0, 1, 2, 3}) {
        for (const qint64 security : {0, 1, 4, 5, 6, 99}) {
            const qint64 login = (protocol + security) % 3;
            QTest::addRow("protocol %lld, security %lld, login %lld", protocol, security, login)
                << protocol << security << login << pathSets[(protocol + security) % 3];
        }
    }
}

void tst_AccountsFile::roundTrip()
{
    QFETCH(qint64, protocol);
    QFETCH(qint64, security);
    QFETCH(qint64, login);
    QFETCH(QStringList, paths);

    const FTP_ServerPtr written = Account(QStringLiteral("Account %1-%2").arg(protocol).arg(security), protocol,
                                          security, login, paths);
    const QString line = AccountsFile::Server_Serialize(*written);
    // 16 fields mean 15 tabs. The record's folders are joined by tabs, so they must be encoded to
    // keep the count at 15.
    QCOMPARE(line.count('\t'), 15);

    bool newID = false;
    const FTP_ServerPtr read = AccountsFile::Server_Deserialize(line, &newID);
    // A line that carries its own ID keeps it, so no new ID is reported.
    QVERIFY(!newID);
    QCOMPARE(read->Name, written->Name);
    QCOMPARE(read->Address, written->Address);
    QCOMPARE(read->Port, written->Port);
    QCOMPARE(read->InitialPath, written->InitialPath);
    QCOMPARE(read->TransferMode, written->TransferMode);
    QCOMPARE(read->UserID, written->UserID);
    QCOMPARE(read->Password, written->Password);
    QCOMPARE(read->BaseURL, written->BaseURL);
    // The codes are compared with the row's values and not with the written record, so a reader
    // that changed a valid code would fail here.
    QCOMPARE(read->Protocol, protocol);
    QCOMPARE(read->Paths, paths);
    QCOMPARE(*read->LastModified, *written->LastModified);
    QCOMPARE(read->HiddenFilesVisible, written->HiddenFilesVisible);
    QCOMPARE(read->UniqueID, written->UniqueID);
    QCOMPARE(read->SelectedSecurity, security);
    QCOMPARE(read->StayConnected, written->StayConnected);
    QCOMPARE(read->LoginUsing, login);
    // The derived values come from the codes, as for any new record.
    QCOMPARE(read->SecurityType, written->SecurityType);
    QCOMPARE(read->Secure, written->Secure);
    // And the line it writes again is the same.
    QCOMPARE(AccountsFile::Server_Serialize(*read), line);
}

void tst_AccountsFile::lenientRead_data()
{
    QTest::addColumn<QString>("line");
    // "field=value" pairs the record must show.
    QTest::addColumn<QStringList>("expected");

    // A line with only a name: every missing field takes its default, the date falls back to
    // kReadAt, and a new ID is given.
    QTest::newRow("name only") << "Solo"
                               << QStringList {"Name=Solo", "Address=", "Port=0", "Protocol=0", "Security=0",
                                               "Login=0", "Passive=0", "Hidden=0", "Stay=0", "Paths=",
                                               "Date=2024-05-17 08:30:12", "NewID=1"};
    // Ports are read from their leading digits and the rest is dropped, so 21abc, 21.9 and 21e3
    // all give 21. No leading digit, or a value too big for 64 bits, gives 0.
    QTest::newRow("port 21abc") << LineWith({{3, "21abc"}}) << QStringList {"Port=21"};
    QTest::newRow("port 21.9") << LineWith({{3, "21.9"}}) << QStringList {"Port=21"};
    QTest::newRow("port abc") << LineWith({{3, "abc"}}) << QStringList {"Port=0"};
    QTest::newRow("port 0e999") << LineWith({{3, "0e999"}}) << QStringList {"Port=0"};
    QTest::newRow("port 21e3") << LineWith({{3, "21e3"}}) << QStringList {"Port=21"};
    QTest::newRow("port beyond 64 bits") << LineWith({{3, "99999999999999999999"}}) << QStringList {"Port=0"};
    // Protocol accepts only 0 to 3. 1e1 is read as its leading digit 1 and not as ten, 1.0 counts
    // as 1 but 1.5 does not, and 7 or -1 fall back to 0.
    QTest::newRow("protocol 1e1 is read as digits") << LineWith({{9, "1e1"}}) << QStringList {"Protocol=1"};
    QTest::newRow("protocol 1.0") << LineWith({{9, "1.0"}}) << QStringList {"Protocol=1"};
    QTest::newRow("protocol 1.5") << LineWith({{9, "1.5"}}) << QStringList {"Protocol=0"};
    QTest::newRow("protocol 7") << LineWith({{9, "7"}}) << QStringList {"Protocol=0"};
    QTest::newRow("protocol -1") << LineWith({{9, "-1"}}) << QStringList {"Protocol=0"};
    QTest::newRow("protocol 3") << LineWith({{9, "3"}}) << QStringList {"Protocol=3"};
    QTest::newRow("protocol 2x") << LineWith({{9, "2x"}}) << QStringList {"Protocol=2"};
    // Security keeps only the codes it knows: 2, 3 and the fraction 5.5 become 0, while 99 stays.
    QTest::newRow("security 2") << LineWith({{14, "2"}}) << QStringList {"Security=0"};
    QTest::newRow("security 3") << LineWith({{14, "3"}}) << QStringList {"Security=0"};
    QTest::newRow("security 99") << LineWith({{14, "99"}}) << QStringList {"Security=99"};
    QTest::newRow("security 5.5") << LineWith({{14, "5.5"}}) << QStringList {"Security=0"};
    // Login accepts 0 to 2, and anything else becomes 0.
    QTest::newRow("login 3") << LineWith({{16, "3"}}) << QStringList {"Login=0"};
    QTest::newRow("login 1.5") << LineWith({{16, "1.5"}}) << QStringList {"Login=0"};
    QTest::newRow("login 2") << LineWith({{16, "2"}}) << QStringList {"Login=2"};
    // A switch is on only for the exact text 1: true, 01 and a leading blank all read as off.
    QTest::newRow("switches other than 1")
        << LineWith({{5, "true"}, {12, "01"}, {15, " 1"}}) << QStringList {"Passive=0", "Hidden=0", "Stay=0"};
    // A date that is empty, unreadable, out of range, or has non-finite or huge seconds gives the
    // pinned read time instead. A date without a time reads as midnight.
    QTest::newRow("empty date") << LineWith({{11, ""}}) << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("bad date") << LineWith({{11, "yesterday"}}) << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("date out of range") << LineWith({{11, "2024-13-40 25:61:00"}})
                                       << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("date with seconds 1e10") << LineWith({{11, "2022-12-31 10:00:1e10"}})
                                            << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("date with seconds nan") << LineWith({{11, "2022-12-31 10:00:nan"}})
                                           << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("date with seconds inf") << LineWith({{11, "2022-12-31 10:00:inf"}})
                                           << QStringList {"Date=2024-05-17 08:30:12"};
    QTest::newRow("date without time") << LineWith({{11, "2022-12-31"}}) << QStringList {"Date=2022-12-31 00:00:00"};
    QTest::newRow("no folders") << LineWith({{10, ""}}) << QStringList {"Paths="};
    // Folders that fail to decode give an empty list instead of failing the whole line, and the
    // one-folder row expects the single folder a.
    QTest::newRow("undecodable folders") << LineWith({{10, "not*base64!"}}) << QStringList {"Paths="};
    QTest::newRow("one folder") << LineWith({{10, "YQ=="}}) << QStringList {"Paths=a"};
    QTest::newRow("empty ID gets a new one") << LineWith({{13, ""}}) << QStringList {"NewID=1"};
    // The base line unchanged: its ID, folders and date all come through, and no ID is reported as
    // new.
    QTest::newRow("given ID kept") << LineWith({})
                                   << QStringList {"ID=20231102174509ABCDEFGHIJ", "NewID=0", "Paths=/pub|/home/ann/www",
                                                   "Date=2023-11-02 17:45:09"};
    // Fields after the 16th are dropped without shifting the ones before them.
    QTest::newRow("fields beyond 16 ignored") << LineWith({}) + "\textra\t9"
                                              << QStringList {"Login=1", "ID=20231102174509ABCDEFGHIJ"};
}

void tst_AccountsFile::lenientRead()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);

    bool newID = false;
    const FTP_ServerPtr a = AccountsFile::Server_Deserialize(line, &newID);
    // Maps each field name to its text in the form the expected pairs use. Switches print as 0 or
    // 1 and a null date as none, so a missing LastModified fails any Date row.
    const QHash<QString, QString> actual {
        {"Name", a->Name},
        {"Address", a->Address},
        {"Port", QString::number(a->Port)},
        {"Protocol", QString::number(a->Protocol)},
        {"Security", QString::number(a->SelectedSecurity)},
        {"Login", QString::number(a->LoginUsing)},
        {"Passive", QString::number(a->TransferMode)},
        {"Hidden", QString::number(a->HiddenFilesVisible)},
        {"Stay", QString::number(a->StayConnected)},
        {"Paths", a->Paths.join('|')},
        {"Date", a->LastModified ? a->LastModified->SQLDateTime() : QString("none")},
        {"ID", a->UniqueID},
        {"NewID", QString::number(newID)},
    };
    for (const QString& pair : expected) {
        // Splits at the first '=' only, so section('=', 1) keeps any later '=' as part of the
        // value.
        const QString key = pair.section('=', 0, 0);
        QVERIFY2(actual.contains(key), qPrintable(key));
        QCOMPARE(actual[key], pair.section('=', 1));
    }
    // Every line gives a record with an ID of its own.
    QVERIFY(!a->UniqueID.isEmpty());
    // A new ID starts with the pinned time as yyyyMMddhhmmss, which is 20240517083012 for kReadAt.
    if (newID)
        QVERIFY(a->UniqueID.startsWith("20240517083012"));
}

void tst_AccountsFile::lineEndsAndBlankLines()
{
    // Records end with CRLF, a lone CR, a lone LF or the end of the data. The empty lines and the
    // blanks-and-tab line between C and D are skipped, which leaves four records.
    const QByteArray content = "A\tx\r\nB\tx\rC\tx\n\n \t \r\n\r\rD\tx";
    const AccountsFile::Content read = AccountsFile::Parse(content);
    QStringList names;
    for (const FTP_ServerPtr& a : read.Accounts)
        names << a->Name + '|' + a->Address;
    QCOMPARE(names, (QStringList {"A|x", "B|x", "C|x", "D|x"}));
    // Four lines without an ID: each gets its own.
    QVERIFY(read.NewIDsGiven);
    QSet<QString> ids;
    for (const FTP_ServerPtr& a : read.Accounts)
        ids.insert(a->UniqueID);
    QCOMPARE(ids.size(), 4);

    // Lines keeps empty lines, counts CRLF as one break but LF followed by CR as two, and adds no
    // empty line after a final break.
    QCOMPARE(AccountsFile::Lines("a\r\n\r\nb"), (QStringList {"a", "", "b"}));
    QCOMPARE(AccountsFile::Lines("a\n\rb\r"), (QStringList {"a", "", "b"}));

    // A file of well-formed lines reports nothing to save.
    QVERIFY(!AccountsFile::Parse(LineWith({}).toUtf8() + "\n").NewIDsGiven);
}

void tst_AccountsFile::copiedLineGetsItsOwnID()
{
    const QByteArray line = LineWith({}).toUtf8();
    // The same ID again, and one that differs only in letter case, both count as copies; only the
    // first line keeps the ID.
    const QByteArray lower = LineWith({{1, "Other"}, {13, "20231102174509abcdefghij"}}).toUtf8();
    const AccountsFile::Content read = AccountsFile::Parse(line + "\n" + line + "\n" + lower + "\n");
    QCOMPARE(read.Accounts.size(), 3);
    QCOMPARE(read.Accounts[0]->UniqueID, QStringLiteral("20231102174509ABCDEFGHIJ"));
    QVERIFY(read.Accounts[1]->UniqueID.compare(read.Accounts[0]->UniqueID, Qt::CaseInsensitive) != 0);
    QVERIFY(read.Accounts[2]->UniqueID.compare(read.Accounts[0]->UniqueID, Qt::CaseInsensitive) != 0);
    QVERIFY(read.NewIDsGiven);
}

void tst_AccountsFile::missingFileIsCreatedEmptyAndPrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Accounts");
    AccountsFile::Content content;
    // Reading a missing file succeeds with no accounts and leaves a zero-byte, owner-only file in
    // its place.
    QVERIFY(AccountsFile::Read(path, content));
    QVERIFY(content.Accounts.isEmpty());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(QFileInfo(path).permissions() & 0x7777, kOwnerReadWrite);
}

void tst_AccountsFile::newFileIsPrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Accounts");
    const QList<FTP_ServerPtr> accounts {Account("One", 0, 0, 0, {}), Account("Two", 3, 99, 1, {"/x"})};
    QVERIFY(AccountsFile::Write(path, accounts));
    QCOMPARE(QFileInfo(path).permissions() & 0x7777, kOwnerReadWrite);

    // A file left readable by others becomes private at the next save.
    QVERIFY(QFile::setPermissions(path, kOwnerReadWrite | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(AccountsFile::Write(path, accounts));
    QCOMPARE(QFileInfo(path).permissions() & 0x7777, kOwnerReadWrite);

    AccountsFile::Content read;
    QVERIFY(AccountsFile::Read(path, read));
    QCOMPARE(read.Accounts.size(), 2);
    QCOMPARE(read.Accounts[1]->Name, QStringLiteral("Two"));
    QCOMPARE(read.Accounts[1]->Paths, QStringList {"/x"});
    // Hidden is included so that any leftover file, dotted or not, would show; only the accounts
    // file may remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Accounts"});
}

void tst_AccountsFile::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Accounts");
    const QByteArray old = LineWith({}).toUtf8() + "\n";
    QVERIFY(WriteAll(path, old));
    // Kept so that the folder can be given its mode back afterwards.
    const QFileDevice::Permissions folderMode = QFileInfo(dir.path()).permissions();
    bool saved = true;
    {
        FilePermissionsApply permissions;
        // Read and search only: the existing file can still be read, but nothing can be created,
        // renamed or removed in the folder, so the save must fail.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        saved = AccountsFile::Write(path, {Account("New", 1, 5, 0, {})});
        // Restored inside the scope, before the checks, so that QTemporaryDir can later remove the
        // folder.
        QFile::setPermissions(dir.path(), folderMode);
    }
    QVERIFY(!saved);
    // The old bytes are intact and no partial file was left beside them.
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Accounts"});
}

void tst_AccountsFile::unreadableFileIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Accounts");
    QVERIFY(WriteAll(path, LineWith({}).toUtf8()));
    FilePermissionsApply permissions;
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    // When this process can still open a mode-0000 file the check would prove nothing, so the test
    // skips.
    if (QFile(path).open(QIODevice::ReadOnly))
        QSKIP("this process can read a file of mode 0000");
    AccountsFile::Content content;
    // Read reports the failure and leaves the account list empty.
    QVERIFY(!AccountsFile::Read(path, content));
    QVERIFY(content.Accounts.isEmpty());
    QFile::setPermissions(path, kOwnerReadWrite);
}

QTEST_GUILESS_MAIN(tst_AccountsFile)
#include "tst_AccountsFile.moc"
