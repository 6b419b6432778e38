// The settings page's decisions without widgets: what the pop-ups' captions mean, and how a
// saved page becomes the account it was filled from.
#include "ui/main_window/ServerSettings.h"

#include <QTest>

using namespace quobra;

namespace {

// Builds the stored account every row starts from. Its folder list is given unsorted, so the
// sorted copy made in savedEdit differs from it, and the untouched row shows that sorting alone
// never reaches the saved account.
FTP_ServerPtr Sample()
{
    return std::make_shared<FTP_Server>("Office", "ftp.example.com", 2121, "/b\t/a", "/b", false, "ann", "secret", 1,
                                        5, "https://example.com", std::make_shared<Date>(2023, 4, 5, 6, 7, 8), true,
                                        false, 0, "20230405060708ABCDEFGHIJ");
}

// The stored values of an account, by name.
QHash<QString, QString> Fields(const FTP_Server& a)
{
    // Flattens the fields compared after a save into text keyed by name: numbers go through
    // QString::number and folders are joined with '|'. Each expected row can then name one field
    // as "Key=value", such as "Paths=/a|/c".
    return {
        {"Name", a.Name},
        {"Address", a.Address},
        {"Port", QString::number(a.Port)},
        {"Paths", a.Paths.join('|')},
        {"InitialPath", a.InitialPath},
        {"Passive", QString::number(a.TransferMode)},
        {"User", a.UserID},
        {"Password", a.Password},
        {"Protocol", QString::number(a.Protocol)},
        {"Security", QString::number(a.SelectedSecurity)},
        {"BaseURL", a.BaseURL},
        {"Hidden", QString::number(a.HiddenFilesVisible)},
        {"Stay", QString::number(a.StayConnected)},
        {"Login", QString::number(a.LoginUsing)},
    };
}

} // namespace

class tst_ServerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionCodes_data();
    void captionCodes();
    void everySecurityRowShowsItsOwnCode();
    void savedEdit_data();
    void savedEdit();
};

void tst_ServerSettings::captionCodes_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("code");

    // Every security caption naming a real choice begins with this lock. The row without it shows
    // that the bare version text maps to 0.
    const QString lock = QStringLiteral("\U0001F512");
    QTest::newRow("FTP") << "protocol" << "FTP" << 0LL;
    QTest::newRow("FTPES, letter case ignored") << "protocol" << "ftpes" << 1LL;
    QTest::newRow("FTPS") << "protocol" << "FTPS" << 2LL;
    QTest::newRow("SFTP") << "protocol" << "SFTP" << 3LL;
    // An empty caption maps to 0 in each pop-up, as does an unknown login caption.
    QTest::newRow("no protocol row") << "protocol" << "" << 0LL;
    QTest::newRow("None") << "security" << "None" << 0LL;
    QTest::newRow("SSL 2/3") << "security" << lock + "SSL 2/3" << 1LL;
    QTest::newRow("TLS 1.1") << "security" << lock + "TLS 1.1" << 4LL;
    QTest::newRow("TLS 1.2") << "security" << lock + "TLS 1.2" << 5LL;
    QTest::newRow("TLS 1.3") << "security" << lock + "TLS 1.3" << 6LL;
    // Automatic has code 99 rather than its row number, which is why the row lookup is checked
    // separately in everySecurityRowShowsItsOwnCode.
    QTest::newRow("Automatic") << "security" << lock + "Automatic" << 99LL;
    QTest::newRow("a separator") << "security" << "" << 0LL;
    QTest::newRow("a version without the lock") << "security" << "TLS 1.2" << 0LL;
    QTest::newRow("Password") << "login" << "Password" << 0LL;
    QTest::newRow("Key File") << "login" << "Key File" << 1LL;
    QTest::newRow("Anonymous") << "login" << "Anonymous" << 2LL;
    QTest::newRow("unknown login") << "login" << "Token" << 0LL;
}

void tst_ServerSettings::captionCodes()
{
    QFETCH(QString, popup);
    QFETCH(QString, caption);
    QFETCH(qint64, code);
    // The popup column only chooses which of the three caption readers is checked.
    if (popup == u"protocol")
        QCOMPARE(ServerSettings::ProtocolCode(caption), code);
    else if (popup == u"security")
        QCOMPARE(ServerSettings::SecurityCode(caption), code);
    else
        QCOMPARE(ServerSettings::LoginCode(caption), code);
}

void tst_ServerSettings::everySecurityRowShowsItsOwnCode()
{
    const QStringList rows = ServerSettings::SecurityCaptions();
    // Eight rows counting the separators, whose empty captions are skipped below. Each other row
    // must come back to itself through its code: the TLS 1.2 caption gives 5, and 5 gives that
    // caption's row.
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows.at(ServerSettings::kSecurityAutomaticRow), QStringLiteral("\U0001F512Automatic"));
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).isEmpty())
            continue;
        QCOMPARE(ServerSettings::SecurityRow(ServerSettings::SecurityCode(rows.at(row))), row);
    }
    // Codes the file reader turns into 0 have no row of their own.
    QCOMPARE(ServerSettings::SecurityRow(2), 0);
    QCOMPARE(ServerSettings::SecurityRow(3), 0);
}

void tst_ServerSettings::savedEdit_data()
{
    // Each row: what the user changed on the page, what another window changed meanwhile, the
    // start folder picked; then the fields of the saved account that differ from the original.
    QTest::addColumn<QString>("userChange");
    QTest::addColumn<QString>("otherChange");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("untouched") << "" << "" << false << QStringList();
    QTest::newRow("name typed") << "name" << "" << false << QStringList {"Name=Office 2"};
    QTest::newRow("another window's rename is kept") << "" << "name" << false << QStringList {"Name=Renamed"};
    QTest::newRow("both changed other fields")
        << "port" << "name" << false << QStringList {"Port=21", "Name=Renamed"};
    QTest::newRow("the same field: the page wins") << "name" << "name" << false << QStringList {"Name=Office 2"};
    QTest::newRow("folders edited: stored sorted") << "paths" << "" << false << QStringList {"Paths=/a|/c"};
    QTest::newRow("start folder picked") << "" << "" << true << QStringList {"InitialPath=/a"};
    QTest::newRow("another window's start folder is kept")
        << "" << "initial" << false << QStringList {"InitialPath=/elsewhere"};
    QTest::newRow("security shown as None for FTP, untouched") << "shown-none" << "" << false << QStringList();
}

void tst_ServerSettings::savedEdit()
{
    QFETCH(QString, userChange);
    QFETCH(QString, otherChange);
    QFETCH(bool, picked);
    QFETCH(QStringList, expected);

    // MergeEdit gets three accounts: base, the page as filled; page, the page as the user left it;
    // and current, the account as stored now, possibly changed by another window. A field the user
    // changed (page differs from base) takes the page's value; any other field keeps current's. A
    // picked start folder replaces InitialPath.
    const FTP_ServerPtr original = Sample();
    // The page as filled: the folders sorted, a new ID and the moment of filling (the page's
    // own record never carries the account's).
    auto base = std::make_shared<FTP_Server>(original.get());
    base->Paths = QStringList {"/a", "/b"};
    base->UniqueID = FTP_Server::CreateUniqueID();
    base->LastModified = std::make_shared<Date>(2024, 1, 1);
    // Base and page both hold 0 here, so the user changed nothing and the saved account keeps the
    // original's security.
    if (userChange == u"shown-none")
        base->SelectedSecurity = 0;
    // Copied from base so that fields the row leaves alone compare equal and count as unchanged.
    auto page = std::make_shared<FTP_Server>(base.get());
    page->UniqueID = FTP_Server::CreateUniqueID();
    if (userChange == u"name")
        page->Name = "Office 2";
    else if (userChange == u"port")
        page->Port = 21;
    else if (userChange == u"paths")
        page->Paths = QStringList {"/a", "/c"};

    auto current = std::make_shared<FTP_Server>(original.get());
    // Set explicitly so the saved account's identity can be checked against the original's below.
    current->UniqueID = original->UniqueID;
    if (otherChange == u"name")
        current->Name = "Renamed";
    else if (otherChange == u"initial")
        current->InitialPath = "/elsewhere";

    // A picked folder is passed as "/a". Without one, InitialPath follows the same rule as the
    // other fields, as the row keeping another window's start folder shows.
    const FTP_ServerPtr saved = ServerSettings::MergeEdit(*base, *page, *current,
                                                          picked ? std::optional<QString>("/a") : std::nullopt);
    // The expected account is the original with each listed "key=value" laid over it. section with
    // start 1 keeps everything after the first '=', and only keys that Fields produces are
    // compared.
    QHash<QString, QString> want = Fields(*original);
    for (const QString& pair : expected)
        want[pair.section('=', 0, 0)] = pair.section('=', 1);
    const QHash<QString, QString> got = Fields(*saved);
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        QCOMPARE(got.value(it.key()), it.value());
    // The account keeps its identity and its last connection, in a date object of its own.
    QCOMPARE(saved->UniqueID, original->UniqueID);
    QCOMPARE(*saved->LastModified, *original->LastModified);
    // Compares pointers: the saved date equals the original's yet is not the object current holds.
    QVERIFY(saved->LastModified != current->LastModified);
}

QTEST_GUILESS_MAIN(tst_ServerSettings)
#include "tst_ServerSettings.moc"
