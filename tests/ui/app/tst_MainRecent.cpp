/*
 * Tests the recent-locations menu. Each test launches the shell afresh with a written preferences
 * file and records visits through Interface_UpdateRecentItemMenu. It then compares three things:
 * the captions the first window's menu bar shows, the application's RecentMenuItem list, and the
 * "\Recent_Location=" lines saved to the preferences file. The helpers in the anonymous namespace
 * wrap that launch, reach the first window's menu bar and pull the recorded lines back out of a
 * saved file. cleanup calls FreshLaunch after every test, so no entries or windows carry into the
 * next one.
 */
#include "ShellFixture.h"

using namespace quobra;
using namespace quobra::test;

namespace {

// Resets the fixture and writes the preferences before Start, so the launch reads them. Exactly
// one window must open, because Bar and Shown always read the first window.
void Start(const QByteArray& prefs = QuietPrefs())
{
    FreshLaunch();
    QVERIFY(WriteFile(PrefsPath(), prefs));
    Application().Start();
    QCOMPARE(OpenWindows().size(), 1);
}

cMenuBar& Bar()
{
    return *OpenWindows().first()->MenuBar;
}

QStringList Shown()
{
    return Captions(Bar().RecentEntries());
}

void Visit(const QString& name, const QString& folder, qint64 protocol = 0)
{
    App().Interface_UpdateRecentItemMenu(name, name.toLower() + ".example.com", protocol, folder,
                                         protocol == 3 ? "sftp://" + name.toLower() + ".example.com" + folder : folder);
}

// The prefix "\\Recent_Location=\t" is 18 bytes: the backslash, 16 characters of key and the tab.
// So mid(18) keeps just the tab-separated fields, in file order.
QStringList RecentLines(const QByteArray& prefs)
{
    QStringList lines;
    for (const QByteArray& line : prefs.split('\n')) {
        if (line.startsWith("\\Recent_Location=\t"))
            lines << QString::fromUtf8(line.mid(18));
    }
    return lines;
}

} // namespace

class tst_MainRecent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { FreshLaunch(); }

    void newestFirstWithoutDuplicates();
    void atMostTwentySixCountingReplacedEntries();
    void savedAndReloadedInOrder();
    void clearMenu();
    void choosingAnEntryOpensAWindowForIt();
    void fieldsThatWouldBreakTheLineAreNotRecorded_data();
    void fieldsThatWouldBreakTheLineAreNotRecorded();
};

void tst_MainRecent::newestFirstWithoutDuplicates()
{
    Start();
    Visit("Office", "/pub");
    Visit("NAS", "/volume1", 3);
    Visit("Shop", "/www", 1);
    // Newest first. The prefix follows the protocol: 0 gives FTP, 1 gives FTPES and 3 gives SFTP.
    QCOMPARE(Shown(),
        (QStringList {"FTPES > Shop > shop.example.com/www", "SFTP > NAS > sftp://nas.example.com/volume1",
            "FTP > Office > office.example.com/pub"}));

    // Back to a place already listed, spelled in another case: one entry, now on top.
    App().Interface_UpdateRecentItemMenu("OFFICE", "Office.Example.com", 0, "/PUB", "/PUB");
    QCOMPARE(Shown(), (QStringList {"FTP > OFFICE > Office.Example.com/PUB", "FTPES > Shop > shop.example.com/www",
                                    "SFTP > NAS > sftp://nas.example.com/volume1"}));

    // A second window shows the same entries.
    App().Document_Create(QString());
    QCOMPARE(Captions(OpenWindows().last()->MenuBar->RecentEntries()), Shown());
}

void tst_MainRecent::atMostTwentySixCountingReplacedEntries()
{
    Start();
    for (int i = 1; i <= 27; ++i)
        Visit(QStringLiteral("S%1").arg(i), "/");
    // 27 visits against a limit of 26: S1 falls off, so S27 heads the menu and S2 ends it.
    QCOMPARE(App().RecentMenuItem.size(), 26);
    QCOMPARE(Shown().size(), 26);
    QCOMPARE(Shown().first(), QStringLiteral("FTP > S27 > s27.example.com/"));
    QCOMPARE(Shown().last(), QStringLiteral("FTP > S2 > s2.example.com/"));

    // One folder reached again and again fills the list with replaced entries: older places
    // drop off sooner.
    for (int i = 0; i < 20; ++i)
        Visit("S27", "/");
    // The 20 repeat visits leave 20 replaced S27 entries inside the 26. Only 6 are shown: S27 and
    // S26 down to S22.
    QCOMPARE(App().RecentMenuItem.size(), 26);
    QCOMPARE(Shown().size(), 6);
    QCOMPARE(Shown().last(), QStringLiteral("FTP > S22 > s22.example.com/"));
}

void tst_MainRecent::savedAndReloadedInOrder()
{
    Start();
    Visit("Office", "/pub");
    Visit("NAS", "/volume1", 3);
    Visit("Shop", "/www", 1);
    Visit("Office", "/pub");
    const QStringList shown = Shown();
    // Prefs_Save has to succeed before the file is read. Office appears once, at the end, as name,
    // address, folder, second folder and protocol.
    QVERIFY(App().Prefs_Save());
    // Oldest first in the file; replaced entries are not written.
    QCOMPARE(RecentLines(ReadFile(PrefsPath())),
             (QStringList {"NAS\tnas.example.com\t/volume1\tsftp://nas.example.com/volume1\t3",
                           "Shop\tshop.example.com\t/www\t/www\t1", "Office\toffice.example.com\t/pub\t/pub\t0"}));

    // A new window reads the file again: the same places in the same order.
    App().Document_Create(QString());
    QCOMPARE(Captions(OpenWindows().last()->MenuBar->RecentEntries()), shown);

    // So does the next launch.
    const QByteArray saved = ReadFile(PrefsPath());
    // Start calls FreshLaunch again, so the saved contents are written back before the relaunch.
    Start(saved);
    QCOMPARE(Shown(), shown);
}

void tst_MainRecent::clearMenu()
{
    Start();
    Visit("Office", "/pub");
    Visit("Shop", "/www");
    // Clearing takes no Prefs_Save call; the emptied list must already be in the file. It also
    // swaps which of the two menu items is visible.
    Bar().Item("RecentLocationsClearMenu")->trigger();
    QVERIFY(App().RecentMenuItem.isEmpty());
    QVERIFY(Shown().isEmpty());
    QVERIFY(Bar().Item("RecentLocationNoneMenu")->isVisible());
    QVERIFY(!Bar().Item("RecentLocationsClearMenu")->isVisible());
    // Saved at once.
    QCOMPARE(RecentLines(ReadFile(PrefsPath())), QStringList());
    QCOMPARE(OpenWindows().size(), 1);
}

void tst_MainRecent::choosingAnEntryOpensAWindowForIt()
{
    Start();
    Visit("NAS", "/volume1", 3);
    Visit("Office", "/pub", 2);
    Dlg_Main* first = OpenWindows().first();
    // An arbitrary protocol is set on the first window, to show later that opening an entry does
    // not touch it.
    first->Status_Protocol = 1;

    // The older entry: a new window on its remote page, connecting over its protocol.
    Bar().RecentEntries().last()->trigger();
    // The last entry is the older NAS visit. It opens page 2 with protocol 3, the protocol that
    // visit recorded.
    QCOMPARE(OpenWindows().size(), 2);
    Dlg_Main* opened = OpenWindows().last();
    QCOMPARE(opened->PagePanel1->currentIndex(), 2);
    QCOMPARE(opened->Status_Protocol, 3);
    // The window the menu was used from is left as it was.
    QCOMPARE(first->Status_Protocol, 1);
    QCOMPARE(first->PagePanel1->currentIndex(), 0);

    // The newest entry, seen from the new window, is Office, recorded with protocol 2.
    OpenWindows().last()->MenuBar->RecentEntries().first()->trigger();
    QCOMPARE(OpenWindows().size(), 3);
    QCOMPARE(OpenWindows().last()->Status_Protocol, 2);
}

void tst_MainRecent::fieldsThatWouldBreakTheLineAreNotRecorded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("path2");

    // Each row puts a TAB, CR or LF into one field. If written, the LF row would put a separate
    // CheckForUpdatesAtLaunch line into the file.
    QTest::newRow("TAB in the name") << "Off\tice" << "h" << "/p" << "/p";
    QTest::newRow("CR in the address") << "Office" << "h\r" << "/p" << "/p";
    QTest::newRow("LF in the folder") << "Office" << "h" << "/p\nCheckForUpdatesAtLaunch=\t1" << "/p";
    QTest::newRow("TAB in the second folder") << "Office" << "h" << "/p" << "/p\t3";
}

void tst_MainRecent::fieldsThatWouldBreakTheLineAreNotRecorded()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, path);
    QFETCH(QString, path2);

    Start();
    Visit("Shop", "/www");
    // Such a visit must be dropped entirely. Only Shop stays in the menu, in the list and in the
    // saved lines.
    App().Interface_UpdateRecentItemMenu(name, address, 0, path, path2);
    QCOMPARE(Shown(), QStringList {"FTP > Shop > shop.example.com/www"});
    QCOMPARE(App().RecentMenuItem.size(), 1);
    QVERIFY(App().Prefs_Save());
    QCOMPARE(RecentLines(ReadFile(PrefsPath())), QStringList {"Shop\tshop.example.com\t/www\t/www\t0"});
    QVERIFY(!ReadFile(PrefsPath()).contains("CheckForUpdatesAtLaunch=\t1"));
}

QUOBRA_SHELL_TEST_MAIN(tst_MainRecent)
#include "tst_MainRecent.moc"
