// The session decisions that need no widget: navigation tabs of remote paths, the folder a
// double-click opens, SFTP locations, saved-folder forms, the connecting line and which alert a
// refused login step gets.
#include "ui/main_window/RemoteSession.h"

#include <QTest>

using namespace quobra;

namespace {

// A tab as the bar shows it: its label and the path it leads to.
struct NavTab
{
    QString Label;
    QString Path;
    // The defaulted equality lets QCOMPARE compare lists of tabs.
    friend bool operator==(const NavTab&, const NavTab&) = default;
};

// QTest prints a NavTab in failure messages through this overload and frees the string with
// delete[], hence qstrdup.
char* toString(const NavTab& tab)
{
    return qstrdup((tab.Label + QStringLiteral(" -> ") + tab.Path).toUtf8().constData());
}

// Pairs each crumb's label with the text of the path PathOf gives for its index.
QList<NavTab> Tabs(const PathCrumbs& crumbs)
{
    QList<NavTab> tabs;
    for (qsizetype i = 0; i < crumbs.Crumbs.size(); ++i)
        tabs.append({crumbs.Crumbs[i].Label, crumbs.PathOf(i).Text()});
    return tabs;
}

} // namespace

// Lets a list of tabs be a QTest data column.
Q_DECLARE_METATYPE(QList<NavTab>)

class tst_RemoteSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navBarTabs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sftp");
        QTest::addColumn<QList<NavTab>>("tabs");

        // An FTP path always gets a "/" root tab, also when empty.
        QTest::newRow("FTP root") << "/" << false << QList<NavTab> {{"/", "/"}};
        QTest::newRow("FTP absolute") << "/home/user" << false
                                      << QList<NavTab> {{"/", "/"}, {"home", "/home"}, {"user", "/home/user"}};
        // A trailing slash adds a "/" tab whose path ends in two slashes.
        QTest::newRow("FTP trailing slash") << "/pub/" << false
                                            << QList<NavTab> {{"/", "/"}, {"pub", "/pub"}, {"/", "/pub//"}};
        // An empty field between slashes shows as a "/" tab, and each later path gains an extra
        // slash.
        QTest::newRow("FTP empty middle field") << "/a//b" << false
                                                << QList<NavTab> {{"/", "/"}, {"a", "/a"}, {"/", "/a//"}, {"b", "/a///b"}};
        // A relative FTP path has no root tab.
        QTest::newRow("FTP relative") << "dir/sub" << false << QList<NavTab> {{"dir", "dir"}, {"sub", "dir/sub"}};
        QTest::newRow("FTP empty") << "" << false << QList<NavTab> {{"/", "/"}};
        // The first SFTP field is the host, "~" is labelled "Home", and every SFTP tab path ends
        // in a slash.
        QTest::newRow("SFTP home folder") << "H/~/www" << true
                                          << QList<NavTab> {{"H", "H/"}, {"Home", "H/~/"}, {"www", "H/~/www/"}};
        QTest::newRow("SFTP root") << "H" << true << QList<NavTab> {{"H", "H/"}};
        QTest::newRow("SFTP absolute") << "127.0.0.1/srv/data" << true
                                       << QList<NavTab> {{"127.0.0.1", "127.0.0.1/"}, {"srv", "127.0.0.1/srv/"},
                                                         {"data", "127.0.0.1/srv/data/"}};
        // An empty SFTP path gives no tabs at all.
        QTest::newRow("SFTP empty") << "" << true << QList<NavTab> {};
    }

    void navBarTabs()
    {
        QFETCH(QString, path);
        QFETCH(bool, sftp);
        QFETCH(QList<NavTab>, tabs);
        QCOMPARE(Tabs(RemoteSession::NavBarTabs(path, sftp)), tabs);
    }

    // An SFTP listing line gives an entry only when its name can be one of the folder's items.
    void sftpListingEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("plain") << QStringLiteral("notes.txt") << true;
        // Blanks and a leading dot are allowed in a listed name.
        QTest::newRow("blanks and a leading dot") << QStringLiteral(".a b") << true;
        // ".", "..", an empty name and names holding a slash, NUL, CR or LF give no entry.
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("slash") << QStringLiteral("../../etc/passwd") << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::newRow("CR") << QStringLiteral("a\rb") << false;
        QTest::newRow("LF") << QStringLiteral("a\nb") << false;
    }

    void sftpListingEntry()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        const FTP_DirectoryItemParser parser;
        const FTP_DirectoryItemPtr entry =
            RemoteSession::SFTP_ListingEntry(parser, QStringLiteral("-rw-r--r--    1 ann ann 5 Jan 02  2020 ") + name);
        QCOMPARE(bool(entry), listed);
        if (listed)
            QCOMPARE(entry->Name, name);
    }

    // The folder a double-click on a folder row opens.
    void joinFolder_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("joined");
        // At the root no extra slash is added before the name.
        QTest::newRow("root") << "/" << "docs" << "/docs";
        QTest::newRow("nested") << "/srv/www" << "docs" << "/srv/www/docs";
        // A current path that ends in a slash then a blank gets no added slash; the blank stays.
        QTest::newRow("trailing slash and blank") << "/srv/www/ " << "docs" << "/srv/www/ docs";
        // The name's blanks are kept.
        QTest::newRow("name with blanks kept") << "/srv" << " spaced " << "/srv/ spaced ";
        QTest::newRow("SFTP location") << "h/var/www/" << "html" << "h/var/www/html";
    }

    void joinFolder()
    {
        QFETCH(QString, current);
        QFETCH(QString, name);
        QFETCH(QString, joined);
        QCOMPARE(RemoteSession::JoinFolder(current, name), joined);
    }

    void sftpLocation_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("location");
        QTest::newRow("account folder") << "h/home/user/" << "h/home/user/";
        // Leading slashes are dropped, trailing ones collapse to one, and one is added if missing;
        // an empty path gives "/".
        QTest::newRow("outer slashes") << "/h/var/www//" << "h/var/www/";
        QTest::newRow("no trailing slash") << "h/var/www/html" << "h/var/www/html/";
        QTest::newRow("host only") << "h" << "h/";
        QTest::newRow("empty") << "" << "/";
    }

    void sftpLocation()
    {
        QFETCH(QString, path);
        QFETCH(QString, location);
        QCOMPARE(RemoteSession::SFTP_Location(path), location);
        // The host is the text before the first slash of the location.
        QCOMPARE(RemoteSession::SFTP_LocationHost(location), location.section(QLatin1Char('/'), 0, 0));
    }

    void ftpFavoritePath_data()
    {
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("saved");
        // A path below home is saved relative to it, without a leading slash.
        QTest::newRow("below home") << "/home/user/www" << "/home/user" << "" << "www";
        QTest::newRow("deeper") << "/home/user/www/img" << "/home/user" << "" << "www/img";
        // Home itself is saved as "/".
        QTest::newRow("home itself") << "/home/user" << "/home/user" << "" << "/";
        QTest::newRow("outside home") << "/var/log" << "/home/user" << "" << "var/log";
        QTest::newRow("root home") << "/pub" << "" << "" << "pub";
        // Home counts only at a folder boundary and with matching case; otherwise the path is
        // saved without its leading slash.
        QTest::newRow("prefix only at a folder boundary") << "/home/username/www" << "/home/user" << ""
                                                          << "home/username/www";
        QTest::newRow("letter case counts") << "/Home/User/www" << "/home/user" << "" << "Home/User/www";
        // A removed part is prefixed with a "/" between, so "site/" gives a double slash.
        QTest::newRow("removed part without slash") << "/home/user/www" << "/home/user" << "site" << "site/www";
        QTest::newRow("removed part with slash") << "/home/user/www" << "/home/user" << "site/" << "site//www";
    }

    void ftpFavoritePath()
    {
        QFETCH(QString, p);
        QFETCH(QString, home);
        QFETCH(QString, removed);
        QFETCH(QString, saved);
        QCOMPARE(RemoteSession::FTP_FavoritePath(p, home, removed), saved);
    }

    void sftpFavoritePath_data()
    {
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("saved");
        // The leading host field becomes "/", and the result ends in a slash.
        QTest::newRow("folder") << "H/www/" << "/www/";
        QTest::newRow("selected folder") << "H/www/img" << "/www/img/";
        QTest::newRow("root") << "H/" << "//";
        // Only the first field is taken as the host.
        QTest::newRow("host name inside the path stays") << "H/data/H/x/" << "/data/H/x/";
    }

    void sftpFavoritePath()
    {
        QFETCH(QString, p);
        QFETCH(QString, saved);
        QCOMPARE(RemoteSession::SFTP_FavoritePath(p, QStringLiteral("H")), saved);
    }

    void connectingLineAndSpecFields()
    {
        QCOMPARE(RemoteSession::ConnectingLine(QStringLiteral("ftp.example.com"), 21),
                 QStringLiteral("Connecting to ftp.example.com Port: 21 ...\n"));
        // An apostrophe in the address goes with the quotes.
        QCOMPARE(RemoteSession::ConnectingLine(QStringLiteral("o'brien.example"), 2121),
                 QStringLiteral("Connecting to obrien.example Port: 2121 ...\n"));
        QVERIFY(RemoteSession::BannerLine().startsWith(QStringLiteral("Quobra ")));
        QVERIFY(RemoteSession::BannerLine().endsWith(QLatin1Char('\n')));

        // Tab-separated fields; SpecField counts from 1, and a missing field gives an empty
        // string.
        const QString spec = QStringLiteral("Site\th\th/var/www/\tsftp://h/var/www/\t3");
        QCOMPARE(RemoteSession::SpecField(spec, 1), QStringLiteral("Site"));
        QCOMPARE(RemoteSession::SpecField(spec, 3), QStringLiteral("h/var/www/"));
        QCOMPARE(RemoteSession::SpecField(spec, 5), QStringLiteral("3"));
        QCOMPARE(RemoteSession::SpecField(QStringLiteral("a\tb"), 5), QString());
    }

    void loginErrorKind_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("kind");
        using K = RemoteSession::LoginError;
        // Stage names match without regard to case.
        for (const char* stage : {"LOGIN-AUTH-1", "LOGIN-AUTH-2", "LOGIN-AUTH-3", "LOGIN-1", "LOGIN-2", "login-2"})
            QTest::newRow(stage) << stage << int(K::Authentication);
        QTest::newRow("LOGIN-4") << "LOGIN-4" << int(K::InitialFolder);
        QTest::newRow("LOGIN-FEAT") << "LOGIN-FEAT" << int(K::Other);
        // LOGIN-20 does not match as LOGIN-2.
        QTest::newRow("LOGIN-20 is not LOGIN-2") << "LOGIN-20" << int(K::Other);
    }

    void loginErrorKind()
    {
        QFETCH(QString, stage);
        QFETCH(int, kind);
        QCOMPARE(int(RemoteSession::LoginErrorKind(stage)), kind);
    }

    // The alert about a lost connection: the task it names, the amounts as the transfer line
    // shows them, and names that hold "%" markers kept as they are.
    void connectionLostMessage_data()
    {
        using Task = RemoteSession::LostTask;
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // No task gives an empty message.
        QTest::newRow("no task") << "Site" << int(Task::None) << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("another task") << "Site" << int(Task::Other) << "" << qint64(0) << qint64(0)
                                      << "The connection to 'Site' was lost.";
        // Sizes are shown in MB with thousands separators: 2199495475 / 1048576 = 2097.6 and
        // 4294967296 / 1048576 = 4096.0.
        QTest::newRow("download") << "Site" << int(Task::Transfer) << "huge4g.bin" << qint64(2199495475)
                                  << qint64(4294967296)
                                  << "The connection to 'Site' was lost while transferring 'huge4g.bin': 2,097.6 MB of "
                                     "4,096.0 MB had been transferred.";
        // Small sizes are shown in KB: 2048 / 1024 = 2 KB.
        QTest::newRow("small file, nothing yet") << "Site" << int(Task::Transfer) << "a.txt" << qint64(0) << qint64(2048)
                                                 << "The connection to 'Site' was lost while transferring 'a.txt': 0 KB "
                                                    "of 2 KB had been transferred.";
        QTest::newRow("listing") << "Site" << int(Task::Listing) << "/var/www" << qint64(0) << qint64(0)
                                 << "The connection to 'Site' was lost while listing '/var/www'.";
        // "%1", "%2" and "%3" in the names come out unchanged, not filled in.
        QTest::newRow("markers in names") << "50%1 off" << int(Task::Transfer) << "%2%3.bin" << qint64(1048576)
                                          << qint64(1048576)
                                          << "The connection to '50%1 off' was lost while transferring '%2%3.bin': 1.0 MB "
                                             "of 1.0 MB had been transferred.";
    }

    void connectionLostMessage()
    {
        QFETCH(QString, account);
        QFETCH(int, what);
        QFETCH(QString, name);
        QFETCH(qint64, done);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        RemoteSession::LostTask task;
        // The data column holds the kind as an int, cast back to the enum here.
        task.What = RemoteSession::LostTask::Kind(what);
        task.Name = name;
        task.Done = done;
        task.Size = size;
        QCOMPARE(RemoteSession::ConnectionLostMessage(account, task), message);
    }
};

QTEST_GUILESS_MAIN(tst_RemoteSession)
#include "tst_RemoteSession.moc"
