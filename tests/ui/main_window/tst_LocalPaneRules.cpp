// The local pane's decisions as tables: the action guard, path tabs, which folder is shown,
// the delete question, the drag picture and the texts of the menus.
#include "ui/main_window/LocalPaneRules.h"

#include <QSet>
#include <QTest>

using namespace quobra;
using namespace quobra::LocalPane;

namespace {

// A tab as the bar shows it: its label and the path it leads to.
struct PathTab
{
    QString Label;
    QString Path;
    // The defaulted equality lets QCOMPARE check whole lists of tabs, label and path together, and
    // report a mismatch in either.
    friend bool operator==(const PathTab&, const PathTab&) = default;
};

// Each crumb becomes one tab: its label, plus the text of PathOf at the same index. A row
// therefore checks both what a crumb shows and where a click on it leads.
QList<PathTab> Tabs(const PathCrumbs& crumbs)
{
    QList<PathTab> tabs;
    for (qsizetype i = 0; i < crumbs.Crumbs.size(); ++i)
        tabs.append({crumbs.Crumbs[i].Label, crumbs.PathOf(i).Text()});
    return tabs;
}

// The selected rows of a Delete: name and whether it is a folder.
using SelectedRows = QList<std::pair<QString, bool>>;

// Builds the expected tab list from pairs of UTF-8 literals, so each table row can write its tabs
// inline.
QList<PathTab> Tabs(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<PathTab> tabs;
    for (const auto& [label, path] : rows)
        tabs.append({QString::fromUtf8(label), QString::fromUtf8(path)});
    return tabs;
}

// Folders that exist for the folder choice: only these.
bool KnownFolder(const QString& path)
{
    // The set holds "//", "/home/ann/" and " /data/blank " on purpose. Rows can then show that
    // FolderToShow accepts the root tab's path and a trailing slash as given, and that
    // RestoredFolder looks a stored path up without trimming it. Any path not listed, such as
    // "/gone", counts as missing.
    static const QSet<QString> folders {"/", "//", "/home/ann", "/home/ann/", "/data/stored", " /data/blank "};
    return folders.contains(path);
}

} // namespace

// Needed before QTest::addColumn can take QList<PathTab> as a column type.
Q_DECLARE_METATYPE(QList<PathTab>)

class tst_LocalPaneRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guard_data();
    void guard();
    void pathTabs_data();
    void pathTabs();
    void folderToShow_data();
    void folderToShow();
    void restoredFolder_data();
    void restoredFolder();
    void deleteMessages_data();
    void deleteMessages();
    void usableNames_data();
    void usableNames();
    void dragGeometry_data();
    void dragGeometry();
    void texts_data();
    void texts();
};

void tst_LocalPaneRules::guard_data()
{
    QTest::addColumn<qint64>("process");
    QTest::addColumn<bool>("idle");
    // Allowed for kinds 1, 2, 5 and 6, as "A" or "R".
    QTest::addColumn<QString>("kinds");

    // The row named "no task" uses process -1 and allows every kind.
    QTest::newRow("no task") << qint64(-1) << false << "AAAA";
    // These codes refuse all four kinds while the bar is still shown.
    for (const qint64 locking : {0, 5, 19})
        QTest::addRow("task %lld, bar shown", locking) << locking << false << "RRRR";
    // These codes allow only the first and last kinds in the order used by guard, navigation and
    // double-click, and refuse the action menu and drop.
    for (const qint64 busy : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20})
        QTest::addRow("task %lld, bar shown", busy) << busy << false << "ARRA";
    // Codes in neither list allow everything, including negative codes other than -1.
    for (const qint64 other : {-2, 6, 7, 8, 9, 21, 99})
        QTest::addRow("unknown code %lld", other) << other << false << "AAAA";
    // With idle true, even a code that otherwise refuses all four kinds allows all of them.
    QTest::newRow("download with the bar already hidden") << qint64(0) << true << "AAAA";
    QTest::newRow("folder size with the bar already hidden") << qint64(15) << true << "AAAA";
}

void tst_LocalPaneRules::guard()
{
    QFETCH(qint64, process);
    QFETCH(bool, idle);
    QFETCH(QString, kinds);
    // The order fixes which letter of kinds belongs to which kind. For example, "ARRA" means
    // navigation allowed, action menu refused, drop refused and double-click allowed.
    const qint64 order[] = {kNavigation, kActionMenu, kDrop, kDoubleClick};
    QString answers;
    for (const qint64 kind : order)
        answers += AllowAction(process, idle, kind) ? QLatin1Char('A') : QLatin1Char('R');
    QCOMPARE(answers, kinds);
}

void tst_LocalPaneRules::pathTabs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<PathTab>>("tabs");

    // Once there is more than the root, the root tab leads to "//". Every deeper tab's path is the
    // joined names with a trailing slash.
    const QList<PathTab> ann = Tabs({{"/", "//"}, {"Users", "/Users/"}, {"ann", "/Users/ann/"}});
    // A path that is only the root gives a single tab whose path is "/", not "//".
    QTest::newRow("root") << "/" << Tabs({{"/", "/"}});
    QTest::newRow("root written twice") << "//" << Tabs({{"/", "/"}});
    QTest::newRow("plain") << "/Users/ann" << ann;
    QTest::newRow("trailing slash") << "/Users/ann/" << ann;
    // Runs of slashes collapse, so this gives the same three tabs as "/Users/ann".
    QTest::newRow("doubled slashes") << "//Users///ann" << ann;
    QTest::newRow("four levels") << "/Users/ann/Documents"
                                 << Tabs({{"/", "//"}, {"Users", "/Users/"}, {"ann", "/Users/ann/"},
                                          {"Documents", "/Users/ann/Documents/"}});
    QTest::newRow("one level") << "/tmp/" << Tabs({{"/", "//"}, {"tmp", "/tmp/"}});
    // Names are not trimmed: " c " keeps its blanks in both the label and the path.
    QTest::newRow("blanks kept") << "/a b/ c " << Tabs({{"/", "//"}, {"a b", "/a b/"}, {" c ", "/a b/ c /"}});
}

void tst_LocalPaneRules::pathTabs()
{
    QFETCH(QString, path);
    QFETCH(QList<PathTab>, tabs);
    QCOMPARE(Tabs(PathTabs(path)), tabs);
}

void tst_LocalPaneRules::folderToShow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("current");
    // "-" for no change at all.
    QTest::addColumn<QString>("shown");

    QTest::newRow("a folder") << "/data/stored" << "/home/ann" << "/data/stored";
    QTest::newRow("kept as handed in") << "/home/ann/" << "/data/stored" << "/home/ann/";
    QTest::newRow("root tab's path") << "//" << "/home/ann" << "//";
    // The path is missing from KnownFolder, so the folder already shown is returned again.
    QTest::newRow("missing: the shown folder again") << "/gone" << "/data/stored" << "/data/stored";
    QTest::newRow("missing, nothing shown yet: home") << "/gone" << "" << "/home/ann";
    // A relative path counts as missing even though "/data/stored" exists, so the current folder
    // is returned.
    QTest::newRow("relative") << "data/stored" << "/data/stored" << "/data/stored";
    QTest::newRow("relative, nothing shown yet") << "stored" << "" << "/home/ann";
    QTest::newRow("empty (Back with nothing behind)") << "" << "/data/stored" << "/data/stored";
    // A path holding a NUL yields no value at all, which folderToShow reports as "-".
    QTest::newRow("a NUL names nothing") << QStringLiteral("/data/stored") + QChar(0) << "/data/stored" << "-";
}

void tst_LocalPaneRules::folderToShow()
{
    QFETCH(QString, path);
    QFETCH(QString, current);
    QFETCH(QString, shown);
    // "/home/ann" is the home fallback, and KnownFolder answers which paths exist.
    const std::optional<QString> result = FolderToShow(path, current, QStringLiteral("/home/ann"), KnownFolder);
    // value_or turns an empty optional into "-", so a no-change result can share the string
    // column.
    QCOMPARE(result.value_or(QStringLiteral("-")), shown);
}

void tst_LocalPaneRules::restoredFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("restored");

    QTest::newRow("stored folder") << "/data/stored" << "/data/stored";
    // Blank, empty, missing and relative stored values all fall back to the home path passed in.
    QTest::newRow("blank") << "   " << "/home/ann";
    QTest::newRow("empty") << "" << "/home/ann";
    QTest::newRow("missing") << "/gone" << "/home/ann";
    QTest::newRow("relative") << "data/stored" << "/home/ann";
    // Only the blank test trims: the folder is looked for as stored.
    QTest::newRow("stored with blanks") << " /data/blank " << "/home/ann";
}

void tst_LocalPaneRules::restoredFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, restored);
    QCOMPARE(RestoredFolder(stored, QStringLiteral("/home/ann"), KnownFolder), restored);
}

void tst_LocalPaneRules::deleteMessages_data()
{
    QTest::addColumn<SelectedRows>("selected");
    QTest::addColumn<QString>("message");

    using Rows = SelectedRows;
    QTest::newRow("one file") << Rows {{"notes.txt", false}}
                              << "Are you sure you want to delete the file 'notes.txt'?";
    QTest::newRow("one folder") << Rows {{"Photos", true}}
                                << "Are you sure you want to delete the folder 'Photos'?";
    // The name is inserted literally; its "%2" and "%1" are not filled in as placeholders.
    QTest::newRow("a name holding a placeholder") << Rows {{"%2 and %1", false}}
                                                  << "Are you sure you want to delete the file '%2 and %1'?";
    // Two or more rows give the same general question, whatever mix of files and folders they are.
    QTest::newRow("two") << Rows {{"a", false}, {"b", true}} << "Are you sure you want to delete the selected items?";
    QTest::newRow("many") << Rows {{"a", true}, {"b", true}, {"c", false}}
                          << "Are you sure you want to delete the selected items?";
}

void tst_LocalPaneRules::deleteMessages()
{
    QFETCH(SelectedRows, selected);
    QFETCH(QString, message);
    QCOMPARE(DeleteMessage(selected), message);
}

void tst_LocalPaneRules::usableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "notes" << true;
    QTest::newRow("blank inside") << "a b" << true;
    // Leading dots are allowed; only "." and ".." on their own are refused.
    QTest::newRow("dots in a name") << "..notes" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    // A trailing NUL makes an otherwise plain name unusable.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << false;
}

void tst_LocalPaneRules::usableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(IsUsableName(name), usable);
}

void tst_LocalPaneRules::dragGeometry_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("mouseY");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("top");

    // Height is rows times the row height of 20, capped at listHeight. Top is mouseY minus half
    // the height. Here 3 × 20 = 60, and 101 − 30 = 71.
    QTest::newRow("three rows") << 3 << 300 << 101 << 60 << 71;
    QTest::newRow("one row") << 1 << 300 << 101 << 20 << 91;
    // 40 × 20 = 800 is capped at 300, and 500 − 150 = 350.
    QTest::newRow("more rows than fit") << 40 << 300 << 500 << 300 << 350;
    // 15 × 20 = 300 equals the list's height exactly, and 150 − 150 = 0.
    QTest::newRow("exactly the list's height") << 15 << 300 << 150 << 300 << 0;
    // No rows give height 0, so the top is the mouse position itself.
    QTest::newRow("none") << 0 << 300 << 10 << 0 << 10;
}

void tst_LocalPaneRules::dragGeometry()
{
    QFETCH(int, rows);
    QFETCH(int, listHeight);
    QFETCH(int, mouseY);
    QFETCH(int, height);
    QFETCH(int, top);
    QCOMPARE(DragPictureHeight(rows, 20, listHeight), height);
    QCOMPARE(DragPictureTop(mouseY, height), top);
    // Half a point is cut toward zero.
    QCOMPARE(DragPictureTop(101, 45), 78);
}

void tst_LocalPaneRules::texts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text");

    // A move text shows the first path relative to the second: the rest after the prefix, keeping
    // its leading slash.
    QTest::newRow("move: a subfolder by its rest") << "move" << "/home/ann/Sub" << "/home/ann" << "/Sub";
    // With a trailing slash on the second path, the rest loses its slash, giving "Sub".
    QTest::newRow("move: from a tab's path") << "move" << "/home/ann/Sub" << "/home/ann/" << "Sub";
    // A prefix only counts when it ends at a slash, so "/home/anna" is not inside "/home/ann".
    QTest::newRow("move: only at a slash") << "move" << "/home/anna/Sub" << "/home/ann" << "/home/anna/Sub";
    QTest::newRow("move: elsewhere") << "move" << "/srv/x" << "/home/ann" << "/srv/x";
    // Home itself becomes "~", and a folder below it becomes "~/" plus the rest. Matching is
    // case-sensitive and, as for moves, only at a slash.
    QTest::newRow("favourite: home") << "favorite" << "/home/ann" << "/home/ann" << "~";
    QTest::newRow("favourite: inside home") << "favorite" << "/home/ann/www" << "/home/ann" << "~/www";
    QTest::newRow("favourite: only at a slash") << "favorite" << "/home/anna/www" << "/home/ann" << "/home/anna/www";
    QTest::newRow("favourite: elsewhere") << "favorite" << "/srv/www" << "/home/ann" << "/srv/www";
    QTest::newRow("favourite: letter case counts") << "favorite" << "/Home/Ann/www" << "/home/ann" << "/Home/Ann/www";
    QTest::newRow("favourite: the root") << "favorite" << "/" << "/home/ann" << "/";
    // A volume's name is used when it is not empty. Otherwise the last part of the mount point is
    // used, and "/" for the root.
    QTest::newRow("volume: named") << "volume" << "Backup" << "/media/ann/disk" << "Backup";
    QTest::newRow("volume: mount point's last part") << "volume" << "" << "/media/ann/disk" << "disk";
    QTest::newRow("volume: the root") << "volume" << "" << "/" << "/";
}

void tst_LocalPaneRules::texts()
{
    QFETCH(QString, kind);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, text);
    // Any kind other than "move" or "favorite" is checked against VolumeLabel.
    if (kind == QLatin1String("move"))
        QCOMPARE(MoveDestinationText(first, second), text);
    else if (kind == QLatin1String("favorite"))
        QCOMPARE(FavoriteLabel(first, second), text);
    else
        QCOMPARE(VolumeLabel(first, second), text);
}

QTEST_GUILESS_MAIN(tst_LocalPaneRules)
#include "tst_LocalPaneRules.moc"
