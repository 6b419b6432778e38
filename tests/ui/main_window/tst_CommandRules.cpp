// The main window's command decisions as tables: which list a menu command and the toolbar's
// Edit and Delete act on, the entries of the remote and server context menus, the favourites
// menu's captions, check marks and targets, and the history list's order.
#include "model/FTP_DirectoryItem.h"
#include "ui/main_window/CommandRules.h"

#include <QTest>

using namespace quobra;
using namespace quobra::CommandRules;

// Registered so the enums can be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(quobra::CommandRules::Target)
Q_DECLARE_METATYPE(quobra::CommandRules::Focus)

namespace {

// Labels are looked up by the enum's integer value, so they line up only while this table follows
// RemoteEntry's order. The last label, "-", is how separators print in the expected strings.
QString Names(const QList<RemoteEntry>& entries)
{
    static const char* const names[] = {"Download", "GetInfo",       "CopyURL",   "CalculateSize", "ShowEdit",
                                        "OpenInBrowser", "Rename",   "Duplicate", "Move",          "Delete",
                                        "NewFolder",     "NewFile",  "AddToFavorites", "ShowInvisibleFiles",
                                        "Refresh",       "-"};
    QStringList out;
    for (const RemoteEntry entry : entries)
        out << QString::fromLatin1(names[int(entry)]);
    return out.join(QLatin1Char(','));
}

// Caption, target and check mark of each entry, "-" for a separator, "+" for the add entry.
QStringList Shown(const QList<FavoriteEntry>& entries)
{
    // The home entry shows "Home" in place of its caption, a folder shows its own caption, and a
    // checked entry gains " [x]".
    QStringList out;
    for (const FavoriteEntry& entry : entries) {
        switch (entry.EntryKind) {
        case FavoriteEntry::Kind::Separator:
            out << QStringLiteral("-");
            break;
        case FavoriteEntry::Kind::Add:
            out << QStringLiteral("+");
            break;
        case FavoriteEntry::Kind::Home:
            out << QStringLiteral("Home>%1%2").arg(entry.Target, entry.Checked ? QStringLiteral(" [x]") : QString());
            break;
        case FavoriteEntry::Kind::Folder:
            out << QStringLiteral("%1>%2%3").arg(entry.Caption, entry.Target,
                                                entry.Checked ? QStringLiteral(" [x]") : QString());
            break;
        }
    }
    return out;
}

// The item is built without a date and then given the name, size and date a row needs.
FTP_DirectoryItem Entry(const QString& name, quint64 size, const Date& modified)
{
    FTP_DirectoryItem item(FTP_DirectoryItem::NoDate {});
    item.Name = name;
    item.Size = size;
    item.ModificationDate = modified;
    return item;
}

} // namespace

// Tests only free functions of CommandRules, so no widgets exist and QTEST_GUILESS_MAIN suffices.
class tst_CommandRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuTarget_data()
    {
        // Going by the row names, page 0 is the server list, 1 the settings, 2 the remote page and
        // 3 the history.
        QTest::addColumn<int>("page");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<Target>("expected");
        QTest::newRow("remote page, remote list") << 2 << Focus::Files << Target::Remote;
        QTest::newRow("remote page, local list") << 2 << Focus::Local << Target::Local;
        QTest::newRow("server list, local list") << 0 << Focus::Local << Target::Local;
        QTest::newRow("settings, local list") << 1 << Focus::Local << Target::Local;
        // Focus left on the remote list counts only on page 2; on other pages it gives no target.
        QTest::newRow("server list, remote list from before") << 0 << Focus::Files << Target::None;
        QTest::newRow("history, remote list from before") << 3 << Focus::Files << Target::None;
        QTest::newRow("remote page, server list") << 2 << Focus::Servers << Target::None;
        QTest::newRow("remote page, nothing yet") << 2 << Focus::None << Target::None;
    }

    void menuTarget()
    {
        QFETCH(int, page);
        QFETCH(Focus, focus);
        QFETCH(Target, expected);
        QCOMPARE(MenuTarget(page, focus), expected);
    }

    // The toolbar's Edit and Delete: the same page and focus, every list with a selected row
    // unless the row says otherwise.
    void editAndDeleteTargets_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("remoteRow");
        QTest::addColumn<bool>("localRow");
        QTest::addColumn<Target>("edit");
        QTest::addColumn<Target>("remove");
        QTest::newRow("remote page, remote list") << 2 << Focus::Files << true << true << Target::Remote << Target::Remote;
        // No fall-back to the local list while the remote list has the focus.
        QTest::newRow("remote list focused, nothing selected")
            << 2 << Focus::Files << false << true << Target::None << Target::None;
        // With no list focused on the remote page, Edit falls back to the local list but Delete
        // acts on nothing.
        QTest::newRow("remote page, no list focused") << 2 << Focus::None << true << true << Target::Local << Target::None;
        QTest::newRow("remote page, server list focused")
            << 2 << Focus::Servers << true << true << Target::Local << Target::None;
        QTest::newRow("remote page, local list") << 2 << Focus::Local << true << true << Target::Local << Target::Local;
        QTest::newRow("local list, nothing selected")
            << 2 << Focus::Local << true << false << Target::None << Target::None;
        QTest::newRow("settings, local list") << 1 << Focus::Local << true << true << Target::Local << Target::Local;
        // On the settings page only a focused local list is a target.
        QTest::newRow("settings, no list") << 1 << Focus::None << true << true << Target::None << Target::None;
        QTest::newRow("server list, server row") << 0 << Focus::Servers << true << true << Target::Servers
                                                 << Target::Servers;
        QTest::newRow("server list, local list") << 0 << Focus::Local << true << true << Target::Local << Target::Local;
        QTest::newRow("history") << 3 << Focus::History << true << true << Target::None << Target::None;
    }

    void editAndDeleteTargets()
    {
        QFETCH(int, page);
        QFETCH(Focus, focus);
        QFETCH(bool, remoteRow);
        QFETCH(bool, localRow);
        QFETCH(Target, edit);
        QFETCH(Target, remove);
        // The third value is whether the server list has a selected row; serverListWithoutARow
        // sets it false.
        const Selection selected {remoteRow, localRow, true};
        QCOMPARE(EditTarget(page, focus, selected), edit);
        QCOMPARE(DeleteTarget(page, focus, selected), remove);
    }

    void serverListWithoutARow()
    {
        QCOMPARE(EditTarget(0, Focus::Servers, Selection {true, true, false}), Target::None);
        QCOMPARE(DeleteTarget(0, Focus::Servers, Selection {true, true, false}), Target::None);
        // With no server row selected, the server menu holds only New Server.
        QCOMPARE(ServerMenuEntries(false), QList<ServerEntry>({ServerEntry::NewServer}));
        const QList<ServerEntry> all = ServerMenuEntries(true);
        // With a row selected there are nine entries, starting with Connect and ending with
        // Delete.
        QCOMPARE(all.size(), 9);
        QCOMPARE(all.first(), ServerEntry::Connect);
        QCOMPARE(all.last(), ServerEntry::Delete);
    }

    void remoteMenu_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("firstIsFolder");
        QTest::addColumn<bool>("hasFolder");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("entries");
        // The seven entries every remote menu ends with, selection or not.
        const QString tail = QStringLiteral("NewFolder,NewFile,-,AddToFavorites,-,ShowInvisibleFiles,Refresh");
        QTest::newRow("nothing") << 0 << false << false << 7 << tail;
        // 12 entries before the tail plus its 7 make 19. CopyURL, OpenInBrowser and Rename appear
        // only for a single selection, and CalculateSize only when the first row is a folder.
        QTest::newRow("one file") << 1 << false << false << 19
                                  << "Download,-,GetInfo,CopyURL,-,ShowEdit,OpenInBrowser,Rename,Duplicate,Move,"
                                     "Delete,-," + tail;
        QTest::newRow("one folder") << 1 << true << true << 18
                                    << "Download,-,GetInfo,CopyURL,CalculateSize,-,Rename,Duplicate,Move,Delete,-,"
                                       + tail;
        QTest::newRow("several files") << 3 << false << false << 16
                                       << "Download,-,GetInfo,-,ShowEdit,Duplicate,Move,Delete,-," + tail;
        QTest::newRow("several, lowest a folder") << 2 << true << true << 16
                                                  << "Download,-,GetInfo,CalculateSize,-,Duplicate,Move,Delete,-,"
                                                     + tail;
        // A folder anywhere in the selection removes ShowEdit, while CalculateSize needs the first
        // row to be a folder: 8 plus 7 gives 15.
        QTest::newRow("several, a folder below a file") << 2 << false << true << 15
                                                        << "Download,-,GetInfo,-,Duplicate,Move,Delete,-," + tail;
    }

    void remoteMenu()
    {
        QFETCH(int, selected);
        QFETCH(bool, firstIsFolder);
        QFETCH(bool, hasFolder);
        QFETCH(int, count);
        QFETCH(QString, entries);
        const QList<RemoteEntry> menu = RemoteMenuEntries(selected, firstIsFolder, hasFolder);
        // The size is compared on its own so a wrong length is reported apart from a wrong order.
        QCOMPARE(menu.size(), count);
        QCOMPARE(Names(menu), entries);
    }

    void remoteMenuInSFTP()
    {
        QStringList ftpOnly;
        QStringList everywhere;
        // Uses the menu for a single file and skips separators, which are not commands.
        for (const RemoteEntry entry : RemoteMenuEntries(1, false, false)) {
            if (entry != RemoteEntry::Separator)
                (RemoteEntryNeedsFTP(entry) ? ftpOnly : everywhere) << Names({entry});
        }
        QCOMPARE(ftpOnly.join(','), QStringLiteral("Download,GetInfo,ShowEdit,Rename,Duplicate,Move,Delete,NewFolder,NewFile"));
        QCOMPARE(everywhere.join(','),
                 QStringLiteral("CopyURL,OpenInBrowser,AddToFavorites,ShowInvisibleFiles,Refresh"));
        // CalculateSize is not in the single-file menu, so it is checked on its own.
        QVERIFY(RemoteEntryNeedsFTP(RemoteEntry::CalculateSize));
    }

    void contextMenuNames()
    {
        // Each "/" becomes one blank, including leading and trailing ones, so "//x" keeps its
        // length of 3.
        QCOMPARE(ContextMenuName(QStringLiteral("a/b")), QStringLiteral("a b"));
        QCOMPARE(ContextMenuName(QStringLiteral("end/")), QStringLiteral("end "));
        QCOMPARE(ContextMenuName(QStringLiteral("//x")), QStringLiteral("  x"));
        QCOMPARE(ContextMenuName(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    void favorites_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("sftp");
        QTest::addColumn<QStringList>("shown");

        // The home entry is checked because the current path equals the home folder.
        QTest::newRow("no saved folders") << QStringList() << "/home/ann" << "" << "/home/ann" << false
                                          << QStringList {"Home>/home/ann [x]", "-", "+"};
        QTest::newRow("FTP, in www") << QStringList {"www"} << "/home/ann" << "" << "/home/ann/www" << false
                                     << QStringList {"Home>/home/ann", "-", "www>/home/ann/www [x]", "-", "+"};
        // "site" is taken off once at the start: "site" becomes "/" and "site/site/img" becomes
        // "/site/img". The targets are the home folder with the saved path.
        QTest::newRow("removed part") << QStringList {"site", "site/site/img"} << "/home/ann" << "site"
                                      << "/home/ann/site/img" << false
                                      << QStringList {"Home>/home/ann", "-", "/>/home/ann",
                                                      "/site/img>/home/ann/site/img [x]", "-", "+"};
        // Taken off only at a "/": "sitemap" is not "site" + "map".
        QTest::newRow("removed part at a boundary") << QStringList {"sitemap"} << "/home/ann" << "site" << "/" << false
                                                    << QStringList {"Home>/home/ann", "-", "sitemap>/home/ann/sitemap",
                                                                    "-", "+"};
        // An empty home shows as "/", and targets are built from the root.
        QTest::newRow("login at the root") << QStringList {"www"} << "" << "" << "/" << false
                                           << QStringList {"Home>/", "-", "www>/www", "-", "+"};
        // Told apart from the home and add entries by what they are, not by their captions.
        QTest::newRow("captions like commands") << QStringList {"Add to Favorites", "home directory"} << "/home/ann"
                                                << "" << "/home/ann" << false
                                                << QStringList {"Home>/home/ann [x]", "-",
                                                                "Add to Favorites>/home/ann/Add to Favorites",
                                                                "home directory>/home/ann/home directory", "-", "+"};
        // Two equal paths give two entries, both checked when current.
        QTest::newRow("equal captions") << QStringList {"www", "www"} << "/home/ann" << "" << "/home/ann/www" << false
                                        << QStringList {"Home>/home/ann", "-", "www>/home/ann/www [x]",
                                                        "www>/home/ann/www [x]", "-", "+"};
        // Exact case: another folder on a server that tells case apart.
        QTest::newRow("letter case") << QStringList {"WWW"} << "/home/ann" << "" << "/home/ann/www" << false
                                     << QStringList {"Home>/home/ann", "-", "WWW>/home/ann/WWW", "-", "+"};
        // In SFTP the targets are the address "h" plus the saved path, not home-relative: "/"
        // gives "h//", and the removed part is not applied.
        QTest::newRow("SFTP") << QStringList {"/docs/", "/"} << "h/home/ann/" << "site" << "h/docs/" << true
                              << QStringList {"Home>h/home/ann/", "-", "/docs/>h/docs/ [x]", "/>h//", "-", "+"};
        // The home and a saved path that equals it are both checked.
        QTest::newRow("SFTP, at the start") << QStringList {"/home/ann/"} << "h/home/ann/" << "" << "h/home/ann/" << true
                                            << QStringList {"Home>h/home/ann/ [x]", "-",
                                                            "/home/ann/>h/home/ann/ [x]", "-", "+"};
    }

    void favorites()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, home);
        QFETCH(QString, removed);
        QFETCH(QString, current);
        QFETCH(bool, sftp);
        QFETCH(QStringList, shown);
        // Address is used only in the SFTP rows, where it prefixes every target.
        FavoritesSession session;
        session.HomeDirectory = home;
        session.RemovedFromPath = removed;
        session.CurrentPath = current;
        session.SFTP = sftp;
        session.Address = QStringLiteral("h");
        QCOMPARE(Shown(FavoritesMenu(paths, session)), shown);
    }

    void historyOrder_data()
    {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("parentLink");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("expected");
        // -2: the list's default order.
        QTest::newRow("name, letter case ignored") << "alpha" << "Beta" << 0 << false << true << -1;
        QTest::newRow("name, equal but for case") << "Readme" << "README" << 0 << false << true << 0;
        QTest::newRow("name, greater") << "zeta" << "Alpha" << 0 << false << true << 1;
        QTest::newRow("date, earlier") << "old" << "new" << 1 << false << true << -1;
        // The times 9:30:00 and 9:30:59 compare equal, so dates are compared to the minute.
        QTest::newRow("date, same minute") << "new" << "new again" << 1 << false << true << 0;
        // 2 GiB is 2 << 30 = 2147483648 bytes, greater than 900 << 20 = 943718400.
        QTest::newRow("size, 2 GiB after 900 MiB") << "big" << "old" << 2 << false << true << 1;
        QTest::newRow("size, equal") << "new" << "new again" << 2 << false << true << 0;
        // With parentLink the "../" row gets -1 when ascending and 1 when descending, whichever
        // side it is on and whatever the column.
        QTest::newRow("parent first, ascending") << "../" << "alpha" << 0 << true << true << -1;
        QTest::newRow("parent first, descending") << "../" << "alpha" << 0 << true << false << 1;
        QTest::newRow("parent second, descending") << "zeta" << "../" << 2 << true << false << -1;
        // Without parentLink, "../" is compared as a name, and '.' sorts before 'a'.
        QTest::newRow("parent not shown: a name") << "../" << "alpha" << 0 << false << true << -1;
        // Column 3 gives no result, shown as -2.
        QTest::newRow("other column") << "alpha" << "beta" << 3 << false << true << -2;
    }

    void historyOrder()
    {
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(int, column);
        QFETCH(bool, parentLink);
        QFETCH(bool, ascending);
        QFETCH(int, expected);
        const QHash<QString, FTP_DirectoryItem> items {
            {"old", Entry("old", 5, Date(2021, 3, 4, 10, 0, 59))},
            {"new", Entry("new", 7, Date(2022, 1, 1, 9, 30, 0))},
            {"new again", Entry("new again", 7, Date(2022, 1, 1, 9, 30, 59))},
            {"big", Entry("big", quint64(2) << 30, Date(2020, 1, 1, 0, 0, 0))},
            {"alpha", Entry("alpha", 1, Date(2020, 1, 1, 0, 0, 0))},
            {"zeta", Entry("zeta", 1, Date(2020, 1, 1, 0, 0, 0))},
            {"../", Entry("../", 0, Date(2020, 1, 1, 0, 0, 0))},
        };
        // "old" is 900 MiB for the size rows.
        FTP_DirectoryItem old = items.value("old");
        // The copy is changed to 900 MiB, so the hash entry keeps its 5 bytes.
        old.Size = quint64(900) << 20;
        // "old" points at the resized copy; a text with no entry yields nullptr.
        auto item = [&](const QString& text) -> const FTP_DirectoryItem* {
            if (text == QLatin1String("old"))
                return &old;
            const auto found = items.constFind(text);
            return found == items.cend() ? nullptr : &found.value();
        };
        const std::optional<int> result =
            History_RowComparison(text1, item(text1), text2, item(text2), column, parentLink, ascending);
        QCOMPARE(result.value_or(-2), expected);
    }

    // Rows without an entry are left in their order by the entry's columns.
    void historyRowsWithoutEntries()
    {
        // Without entries, the date and size columns give no result, while the name column still
        // compares the texts: "a" before "b" is -1.
        QVERIFY(!History_RowComparison("a", nullptr, "b", nullptr, 1, false, true));
        QVERIFY(!History_RowComparison("a", nullptr, "b", nullptr, 2, false, true));
        QCOMPARE(History_RowComparison("a", nullptr, "b", nullptr, 0, false, true).value_or(-2), -1);
    }
};

QTEST_GUILESS_MAIN(tst_CommandRules)
#include "tst_CommandRules.moc"
