/*
 * Qt Test cases drive a cNavBar through its public calls and synthetic mouse events, then check
 * its signals, its state record and its drawn layout. Helpers in the unnamed namespace build bars
 * with known tabs, turn element names into points taken from the bar's current state, and count
 * every click signal at once. Most tests follow the same order: build and show the bar, call
 * Update(true) so it draws active, add tabs, press and release, then inspect the spies, State()
 * and Layout(). Rendering tests compare Render() images with widget painting or with a second bar,
 * and save PNGs to a directory from an environment variable or a build-time macro.
 */
#include "ui/navbar/cNavBar.h"

#include "platform/Exceptions.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <map>
#include <memory>

using namespace quobra;

namespace {

// Height of every test bar. Opening expects Status_Start_Y to be (37 - 21) / 2 = 8, which centres
// a 21-pixel-high bar in the widget.
constexpr int kHeight = 37;

// Mouse events go straight to the bar, so a test decides which releases it gets.
void Press(cNavBar& bar, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // The pressed button is both the trigger and the held-buttons set, and the global point comes
    // from the bar itself. sendEvent delivers synchronously, so a test can read the state as soon
    // as the call returns.
    QMouseEvent event(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

void Release(cNavBar& bar, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // The held-buttons set is NoButton because the released button is no longer down.
    QMouseEvent event(QEvent::MouseButtonRelease, at, bar.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

// A remote-files bar: favourites heading, back/forward, three tabs and the action button.
std::unique_ptr<cNavBar> MakeBar(int width = 600)
{
    // Row 0 has a string tag, row 1 an integer tag and row 2 only a label. pressRelease's literal
    // table expects row 1's tag to read back as "5" and row 2's path and tag to be empty.
    auto bar = std::make_unique<cNavBar>();
    bar->resize(width, kHeight);
    // The handler is connected before show() because opening shows that Open is raised during the
    // first show; a later connection would miss it.
    QObject::connect(bar.get(), &cNavBar::Open, bar.get(), [b = bar.get()] { b->ShowHeadingButton(true, QString()); });
    bar->show();
    bar->Update(true);
    bar->AppendTab("usr", "/usr", QStringLiteral("t0"));
    bar->AppendTab("local", "/usr/local", 5);
    bar->AppendTab("bin");
    return bar;
}

// Each range is the horizontal extent of a tab row, read from the state's range table.
qint64 RangeStart(const cNavBar& bar, qint64 row) { return bar.State().RangeValue(row, cNavBarState::kRangeStart); }
qint64 RangeStop(const cNavBar& bar, qint64 row) { return bar.State().RangeValue(row, cNavBarState::kRangeStop); }

// A point named after an element of the bar as it is laid out now; "@below", "@edge" and
// "@above" move it under, onto or above the bar's bottom and top edges.
QPoint Where(const cNavBar& bar, const QString& where)
{
    // For example, "tab1@below" splits into element "tab1" and place "below", which gives x at the
    // middle of row 1's range and y = 37 + 1 = 38.
    const cNavBarState& s = bar.State();
    // section('@', 0, 0) takes the text before the first '@'. section('@', 1) takes the rest,
    // which is empty when there is no '@', so y stays 18.
    const QString element = where.section('@', 0, 0);
    const QString place = where.section('@', 1);
    qint64 x = 0;
    if (element == "heading") x = (s.Status_Heading_Start + s.Status_Heading_Stop) / 2;
    else if (element == "back") x = s.Status_NavButtons_Start + 10;
    else if (element == "pairSeparator") x = s.Status_NavButtons_Start + 25;
    else if (element == "forward") x = s.Status_NavButtons_Mid + 10;
    else if (element == "home") x = (s.Status_NavBar_Start + s.Status_Separator_Home) / 2;
    else if (element.startsWith("tab")) {
        // mid(3) drops the "tab" prefix, so "tab2" gives row 2.
        const qint64 row = element.mid(3).toLongLong();
        x = (RangeStart(bar, row) + RangeStop(bar, row)) / 2;
    } else if (element == "gap") x = RangeStop(bar, 0) + 2;
    else if (element == "action") x = (s.Status_Action_Start + s.Status_Action_Stop) / 2;
    else if (element == "beside") x = bar.width() + 30;
    else if (element == "left") x = s.Status_Start_X - 3;
    else qFatal("unknown element %s", qPrintable(element));
    // At 18 the point is inside the bar's band. "edge" uses y = 37, one row outside the widget,
    // where pressRelease expects a release still to count; "below" uses 38, where it does not.
    int y = 18;
    if (place == "below") y = bar.height() + 1;
    else if (place == "edge") y = bar.height();
    else if (place == "above") y = -6;
    return QPoint(int(x), y);
}

// One spy per click event.
struct Spies
{
    // The keys match the names in pressRelease's expected column, so spies[expected] finds the
    // right spy. QSignalSpy is a QObject and cannot be copied, so each one is held by unique_ptr.
    explicit Spies(cNavBar* bar)
    {
        spies.emplace("Back", std::make_unique<QSignalSpy>(bar, &cNavBar::Back));
        spies.emplace("Forward", std::make_unique<QSignalSpy>(bar, &cNavBar::Forward));
        spies.emplace("Home", std::make_unique<QSignalSpy>(bar, &cNavBar::Home));
        spies.emplace("HomeMenu", std::make_unique<QSignalSpy>(bar, &cNavBar::HomeMenu));
        spies.emplace("HeadingButton", std::make_unique<QSignalSpy>(bar, &cNavBar::HeadingButton));
        spies.emplace("ActionMenu", std::make_unique<QSignalSpy>(bar, &cNavBar::ActionMenu));
        spies.emplace("Action", std::make_unique<QSignalSpy>(bar, &cNavBar::Action));
    }
    // Sum over all seven spies. When Total() is 1 and the named spy's count is 1, no other click
    // signal fired.
    int Total() const
    {
        int total = 0;
        for (const auto& [name, spy] : spies)
            total += int(spy->count());
        return total;
    }
    // at() throws std::out_of_range for a name that is not a key, instead of inserting an empty
    // entry.
    QSignalSpy& operator[](const QString& name) { return *spies.at(name); }
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
};

} // namespace

// Each private slot is a test function. The slots ending in _data supply rows to the test of the
// same name, which reads them with QFETCH.
class tst_cNavBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opening();
    void setUpBeforeItIsShown();
    void tabList();
    void removeTab_data();
    void removeTab();
    void pressRelease_data();
    void pressRelease();
    void pressLeftOfStartIsIgnored();
    void handlerRunsWhileShownPressed();
    void hiddenTabsMenu_data();
    void hiddenTabsMenu();
    void tabClickAfterMenuWithoutRelease();
    void tabsChangedWhileMenuIsOpen();
    void pathTabs();
    void render_data();
    void render();
    void paintEventDrawsTheLayout();
    void longNameKeepsTheButtons_data();
    void longNameKeepsTheButtons();
};

// Open is raised exactly once, on the first show, before any layout item exists but with the start
// position already set. Whatever the handler changes is honoured by the first layout.
void tst_cNavBar::opening()
{
    cNavBar bar;
    bar.resize(400, kHeight);
    int opened = 0;
    bool laidOutBefore = true;
    qint64 startX = -1, startY = -1;
    connect(&bar, &cNavBar::Open, &bar, [&] {
        ++opened;
        // True only if layout items already existed when Open was raised; the test expects false.
        laidOutBefore = !bar.Layout().Items.isEmpty();
        startX = bar.State().Status_Start_X;
        startY = bar.State().Status_Start_Y;
        bar.ShowActionButton(false); // the owner configures the bar here
    });
    bar.show();
    QCOMPARE(opened, 1);
    QVERIFY(!laidOutBefore);
    QCOMPARE(startX, qint64(5));
    // Expected value (37 - 21) / 2 = 8.
    QCOMPARE(startY, qint64((kHeight - 21) / 2));
    QVERIFY(!bar.State().Status_ShowActionButton);
    QVERIFY(bar.Layout().Find("navbar_action_icon_enabled").isEmpty());
    // Inactive look until the owner's first Update(true).
    QVERIFY(!bar.State().Status_Active);
    // Before Update(true) the home element is drawn with its disabled image.
    QCOMPARE(bar.Layout().Find("navbar_home_icon_disabled").size(), 1);
    bar.Update(true);
    QCOMPARE(bar.Layout().Find("navbar_home_icon_enabled").size(), 1);

    // Hiding and showing again must not raise Open a second time.
    bar.hide();
    bar.show();
    QCOMPARE(opened, 1);
}

// A bar on a page that is not shown yet opens only when that page first shows, after its
// window has set it up; what the window set then stays.
void tst_cNavBar::setUpBeforeItIsShown()
{
    // The bar is the second page of a stack, so showing the window does not show the bar, and Open
    // is not raised yet.
    QWidget window;
    auto* pages = new QStackedWidget(&window);
    pages->resize(500, kHeight);
    pages->addWidget(new QWidget);
    auto* bar = new cNavBar;
    pages->addWidget(bar);
    int opened = 0;
    connect(bar, &cNavBar::Open, bar, [&] { ++opened; });
    window.show();
    QCOMPARE(opened, 0);

    // These settings are made before the first show. Move(0, 8) is expected to become
    // Status_Start_X and Status_Start_Y, replacing the opening values of 5 and 8.
    bar->EnableBackButton(false);
    bar->EnableForwardButton(false);
    bar->Move(0, 8);
    bar->AppendTab("www", "/www");
    // Making the bar the current page shows it for the first time, which raises Open.
    pages->setCurrentWidget(bar);
    QCOMPARE(opened, 1);
    bar->Update(true);
    QVERIFY(!bar->BackButtonEnabled());
    QVERIFY(!bar->ForwardButtonEnabled());
    QCOMPARE(bar->State().Status_Start_X, qint64(0));
    QCOMPARE(bar->State().Status_Start_Y, qint64(8));
    QCOMPARE(bar->Layout().Find("navbtn_back_disabled").size(), 1);
    QCOMPARE(bar->Layout().Find("navbtn_forward_disabled").size(), 1);
    // Everything not set before keeps its opening value.
    QVERIFY(bar->State().Status_ShowActionButton);
    QCOMPARE(bar->State().Status_SpaceBetweenButtons, qint64(5));
}

void tst_cNavBar::tabList()
{
    // Count() returns the index of the last row, so it is -1 with no rows. Each Change carries
    // that same index.
    cNavBar bar;
    QSignalSpy change(&bar, &cNavBar::Change);
    QCOMPARE(bar.Count(), qint64(-1));
    bar.AppendTab("/", "/");
    QCOMPARE(bar.Count(), qint64(0));
    bar.AppendTab("www", "/www");
    QCOMPARE(bar.Count(), qint64(1));
    // DeleteAllTabs raises Change on an empty bar too, which gives the recorded sequence 0, 1, -1,
    // -1.
    bar.DeleteAllTabs();
    QCOMPARE(bar.Count(), qint64(-1));
    bar.DeleteAllTabs(); // also without rows
    QCOMPARE(change.count(), 4);
    QList<qint64> counts;
    for (const QList<QVariant>& args : change)
        counts.append(args.at(0).toLongLong());
    QCOMPARE(counts, (QList<qint64>{0, 1, -1, -1}));
}

void tst_cNavBar::removeTab_data()
{
    // An index past the end removes the last row instead of failing.
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << qint64(0) << QStringList{"b", "c"};
    QTest::newRow("middle: the third moves up") << qint64(1) << QStringList{"a", "c"};
    QTest::newRow("last") << qint64(2) << QStringList{"a", "b"};
    QTest::newRow("past the last removes the last") << qint64(5) << QStringList{"a", "b"};
}

void tst_cNavBar::removeTab()
{
    QFETCH(qint64, index);
    QFETCH(QStringList, left);
    cNavBar bar;
    bar.AppendTab("a", "/a", QStringLiteral("ta"));
    bar.AppendTab("b", "/a/b", QStringLiteral("tb"));
    bar.AppendTab("c", "/a/b/c", QStringLiteral("tc"));
    // The spy is attached after the rows are added, so only the removal is counted. Its argument
    // is 1, the last index of the two rows left.
    QSignalSpy change(&bar, &cNavBar::Change);
    bar.RemoveTab(index);
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.at(0).at(0).toLongLong(), qint64(1));
    QStringList labels;
    for (const QStringList& row : bar.State().Tab) {
        // Every row keeps all kColumns entries after the others move up.
        QCOMPARE(row.size(), cNavBarState::kColumns);
        labels.append(row.at(cNavBarState::kLabel));
        // Whole rows move: path and tag stay with their label.
        QCOMPARE(row.at(cNavBarState::kTag), "t" + row.at(cNavBarState::kLabel));
    }
    QCOMPARE(labels, left);

    // A negative index is refused before anything changes.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, bar.RemoveTab(-1));
    QCOMPARE(bar.Count(), qint64(1));
    QCOMPARE(change.count(), 1);

    // RemoveTab(0) on an empty bar must neither throw nor create a row.
    bar.DeleteAllTabs();
    bar.RemoveTab(0); // nothing to remove: stays empty and valid
    QCOMPARE(bar.Count(), qint64(-1));
    QVERIFY(bar.State().Tab.isEmpty());
}

void tst_cNavBar::pressRelease_data()
{
    // Setup steps disable or hide parts of the bar. row is -1 unless the expected event is Action.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("pressAt");
    QTest::addColumn<QString>("releaseAt");
    QTest::addColumn<bool>("contextual");
    QTest::addColumn<QString>("expected"); // the one event raised, or empty
    QTest::addColumn<qint64>("row");       // for Action

    const QStringList none;
    QTest::newRow("back") << none << "back" << "back" << false << "Back" << qint64(-1);
    QTest::newRow("forward") << none << "forward" << "forward" << false << "Forward" << qint64(-1);
    QTest::newRow("separator column belongs to forward") << none << "pairSeparator" << "pairSeparator" << false
                                                         << "Forward" << qint64(-1);
    QTest::newRow("heading") << none << "heading" << "heading" << false << "HeadingButton" << qint64(-1);
    QTest::newRow("home") << none << "home" << "home" << false << "Home" << qint64(-1);
    QTest::newRow("contextual home raises only HomeMenu") << none << "home" << "home" << true << "HomeMenu"
                                                          << qint64(-1);
    QTest::newRow("action") << none << "action" << "action" << false << "ActionMenu" << qint64(-1);
    QTest::newRow("tab") << none << "tab1" << "tab1" << false << "Action" << qint64(1);
    QTest::newRow("tab added with a label only") << none << "tab2" << "tab2" << false << "Action" << qint64(2);
    // The event follows the release point: pressing tab 0 and releasing over tab 2 raises Action
    // for row 2.
    QTest::newRow("press one tab, release over another") << none << "tab0" << "tab2" << false << "Action" << qint64(2);
    QTest::newRow("release between two ranges") << none << "tab1" << "gap" << false << "" << qint64(-1);
    QTest::newRow("disabled back") << QStringList{"backDisabled"} << "back" << "back" << false << "" << qint64(-1);
    // A press on a disabled element raises nothing by itself, but releasing over a tab still
    // raises that tab's Action.
    QTest::newRow("disabled back, release over a tab") << QStringList{"backDisabled"} << "back" << "tab0" << false
                                                       << "Action" << qint64(0);
    QTest::newRow("disabled heading") << QStringList{"headingDisabled"} << "heading" << "heading" << false << ""
                                      << qint64(-1);
    QTest::newRow("disabled heading, release over a tab") << QStringList{"headingDisabled"} << "heading" << "tab1"
                                                          << false << "Action" << qint64(1);
    QTest::newRow("disabled action, release over a tab") << QStringList{"actionDisabled"} << "action" << "tab0"
                                                         << false << "Action" << qint64(0);
    // Releases above the bar or beside it still raise the pressed element's event. One pixel below
    // raises nothing, while the bottom edge row, y = 37, still counts.
    QTest::newRow("release above the bar") << none << "back" << "back@above" << false << "Back" << qint64(-1);
    QTest::newRow("release beside the bar") << none << "forward" << "beside" << false << "Forward" << qint64(-1);
    QTest::newRow("release below the bar") << none << "back" << "back@below" << false << "" << qint64(-1);
    QTest::newRow("release on the bottom edge") << none << "back" << "back@edge" << false << "Back" << qint64(-1);
    QTest::newRow("tab released below the bar") << none << "tab1" << "tab1@below" << false << "" << qint64(-1);
    // With the path disabled, home and tab presses raise nothing, while back and the action button
    // keep working.
    QTest::newRow("path disabled: home") << QStringList{"pathDisabled"} << "home" << "home" << false << ""
                                         << qint64(-1);
    QTest::newRow("path disabled: tab") << QStringList{"pathDisabled"} << "tab1" << "tab1" << false << ""
                                        << qint64(-1);
    QTest::newRow("path disabled: back still works") << QStringList{"pathDisabled"} << "back" << "back" << false
                                                     << "Back" << qint64(-1);
    QTest::newRow("path disabled: action still works") << QStringList{"pathDisabled"} << "action" << "action"
                                                       << false << "ActionMenu" << qint64(-1);
    QTest::newRow("path hidden: its tabs are not hit") << QStringList{"pathHidden"} << "tab1" << "tab1" << false << ""
                                                       << qint64(-1);
}

void tst_cNavBar::pressRelease()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, pressAt);
    QFETCH(QString, releaseAt);
    QFETCH(bool, contextual);
    QFETCH(QString, expected);
    QFETCH(qint64, row);

    // Both points are computed before the setup steps run, so disabled or hidden cases hit the
    // place where the element was laid out with everything enabled.
    auto bar = MakeBar();
    const QPoint press = Where(*bar, pressAt);
    const QPoint release = Where(*bar, releaseAt);
    for (const QString& step : setup) {
        if (step == "backDisabled") bar->EnableBackButton(false);
        else if (step == "headingDisabled") bar->EnableHeadingButton(false);
        else if (step == "actionDisabled") bar->EnableActionButton(false);
        else if (step == "pathDisabled") bar->EnableNavigationBar(false);
        else if (step == "pathHidden") bar->ShowNavigationBar(false);
        else QFAIL("unknown setup step");
    }
    Spies spies(bar.get());
    // A contextual click uses the right button; on home it must raise only HomeMenu, not Home.
    const Qt::MouseButton button = contextual ? Qt::RightButton : Qt::LeftButton;
    Press(*bar, press, button);
    // The press alone raises nothing, because every event is raised on release.
    QCOMPARE(spies.Total(), 0); // events come with the release
    Release(*bar, release, button);

    if (expected.isEmpty()) {
        QCOMPARE(spies.Total(), 0);
    } else {
        QCOMPARE(spies.Total(), 1);
        QCOMPARE(spies[expected].count(), 1);
    }
    // Action carries the row, label, path, tag as a QVariant, and a flag. The flag is true for a
    // direct click; hiddenTabsMenu expects it false for a menu pick.
    if (expected == "Action") {
        const QList<QVariant> args = spies["Action"].first();
        const QStringList& tab = bar->State().Tab.at(row);
        QCOMPARE(args.at(0).toLongLong(), row);
        QCOMPARE(args.at(1).toString(), tab.at(cNavBarState::kLabel));
        QCOMPARE(args.at(2).toString(), tab.at(cNavBarState::kPath));
        QCOMPARE(args.at(3).value<QVariant>(), QVariant(tab.at(cNavBarState::kTag)));
        QVERIFY(args.at(4).toBool());
        // Status_PressedTab keeps the clicked row after the release clears the press flags.
        QCOMPARE(bar->State().Status_PressedTab, row);
        // The literal table checks the MakeBar values independently of State(), including row 1's
        // integer tag read back as the string "5".
        const QStringList expectedTabs[] = {{"usr", "/usr", "t0"}, {"local", "/usr/local", "5"}, {"bin", "", ""}};
        QCOMPARE(args.at(1).toString(), expectedTabs[row].at(0));
        QCOMPARE(args.at(2).toString(), expectedTabs[row].at(1));
        QCOMPARE(args.at(3).value<QVariant>().toString(), expectedTabs[row].at(2));
    }
    // The release always ends the press.
    const cNavBarState& s = bar->State();
    // Every press flag is cleared and no pressed image is left in the layout, whatever the release
    // hit.
    QVERIFY(!s.Status_HeadingButtonClicked && !s.Status_BackButtonClicked && !s.Status_ForwardButtonClicked);
    QVERIFY(!s.Status_HomeButtonClicked && !s.Status_HomeRightButtonClicked && !s.Status_BarClicked);
    QVERIFY(!s.Status_ActionButtonClicked && !s.Status_FirstTabMenuDisplayed);
    QVERIFY(bar->Layout().Find("navbtn_border_left_pressed").isEmpty());
    QVERIFY(bar->Layout().Find("navbar_background_pressed").isEmpty());
}

void tst_cNavBar::pressLeftOfStartIsIgnored()
{
    // There is no Open handler and no Update(true), so the bar starts inactive; only a press the
    // bar accepts turns Status_Active on.
    auto bar = std::make_unique<cNavBar>();
    bar->resize(600, kHeight);
    bar->show();
    bar->AppendTab("usr", "/usr");
    Spies spies(bar.get());
    Press(*bar, Where(*bar, "left"));
    // Not taken: no flag set and no redraw, so the bar is still inactive.
    QVERIFY(!bar->State().Status_Active);
    QVERIFY(!bar->State().Status_HeadingButtonClicked && !bar->State().Status_BarClicked);
    // The release over back follows an ignored press, so it raises nothing.
    Release(*bar, Where(*bar, "back"));
    QCOMPARE(spies.Total(), 0);
    QVERIFY(!bar->State().Status_Active);

    // A taken press redraws the bar active.
    Press(*bar, Where(*bar, "back"));
    QVERIFY(bar->State().Status_Active);
    QVERIFY(bar->State().Status_BackButtonClicked);
}

void tst_cNavBar::handlerRunsWhileShownPressed()
{
    auto bar = MakeBar();
    bool flagDuringHandler = false;
    bool pressedLookDuringHandler = false;
    // The handler runs during the release, while the back flag is still set.
    connect(bar.get(), &cNavBar::Back, bar.get(), [&] {
        flagDuringHandler = bar->State().Status_BackButtonClicked;
        bar->EnableForwardButton(false); // a redraw from the handler still shows the press
        pressedLookDuringHandler = !bar->Layout().Find("navbtn_border_left_pressed").isEmpty();
    });
    Press(*bar, Where(*bar, "back"));
    // After the press, and before any release, the layout shows the pressed left border.
    QCOMPARE(bar->Layout().Find("navbtn_border_left_pressed").size(), 1);
    Release(*bar, Where(*bar, "back"));
    QVERIFY(flagDuringHandler);
    QVERIFY(pressedLookDuringHandler);
    // Once the handler returns, the flag is cleared and the border is drawn in its enabled state
    // again.
    QVERIFY(!bar->State().Status_BackButtonClicked);
    QCOMPARE(bar->Layout().Find("navbtn_border_left_enabled").size(), 1);
}

namespace {

// A narrow bar whose leading tabs collapse into "...". Row 1 carries a TAB in its path and
// tag, which must come back whole from the menu.
std::unique_ptr<cNavBar> MakeDeepBar()
{
    // At 330 pixels wide with six rows, leading rows collapse into "...". Row 2 has an integer tag
    // and rows 3 to 5 have no tag.
    auto bar = std::make_unique<cNavBar>();
    bar->resize(330, kHeight);
    QObject::connect(bar.get(), &cNavBar::Open, bar.get(), [b = bar.get()] { b->ShowHeadingButton(true, QString()); });
    bar->show();
    bar->Update(true);
    bar->AppendTab("/", "/", QStringLiteral("root"));
    bar->AppendTab("home", "/ho\tme", QStringLiteral("tag\twith tab"));
    bar->AppendTab("ann", "/home/ann", 3);
    bar->AppendTab("projects", "/home/ann/projects");
    bar->AppendTab("quobra-client", "/home/ann/projects/quobra-client");
    bar->AppendTab("sources", "/home/ann/projects/quobra-client/sources");
    return bar;
}

} // namespace

void tst_cNavBar::hiddenTabsMenu_data()
{
    QTest::addColumn<int>("choice"); // index into the entries; -1 dismisses, -2 picks the last
    QTest::newRow("root entry") << 0;
    QTest::newRow("entry with TABs") << 1;
    QTest::newRow("the '...' row itself") << -2;
    QTest::newRow("dismissed") << -1;
}

void tst_cNavBar::hiddenTabsMenu()
{
    QFETCH(int, choice);
    auto bar = MakeDeepBar();
    // CondensedTab is the row whose range shows "..."; at least two rows must be hidden for the
    // menu to offer choices.
    const qint64 condensed = bar->State().CondensedTab;
    QVERIFY2(condensed >= 2, "the bar must be narrow enough to hide tabs");
    QVERIFY(bar->State().Status_FirstTabCondensed);

    QList<cNavBar::HiddenTab> shown;
    int calls = 0;
    bool markedDuringMenu = false, pressedLookDuringMenu = false;
    QWidget* menuParent = nullptr;
    // The chooser replaces the real pop-up. It gets the entries, a position and the parent widget,
    // and returns the chosen index, or -1 to dismiss. Here it also records the bar's state while
    // the menu is open.
    bar->SetHiddenTabsChooser([&](const QList<cNavBar::HiddenTab>& entries, const QPoint&, QWidget* parent) {
        ++calls;
        shown = entries;
        markedDuringMenu = bar->State().Status_FirstTabMenuDisplayed;
        pressedLookDuringMenu = !bar->Layout().Find("navbar_background_pressed").isEmpty();
        menuParent = parent;
        // -2 stands for the last entry, whose index equals condensed because there is one entry
        // per row up to it.
        return choice == -2 ? int(entries.size()) - 1 : choice;
    });
    Spies spies(bar.get());
    // Middle of the "..." row's range, at the default y of 18.
    const QPoint ellipsis((RangeStart(*bar, condensed) + RangeStop(*bar, condensed)) / 2, 18);
    // The menu opens on the press itself: calls is already 1 before any release.
    Press(*bar, ellipsis);

    QCOMPARE(calls, 1);
    QCOMPARE(menuParent, bar.get());
    QVERIFY(markedDuringMenu);
    QVERIFY(pressedLookDuringMenu);
    // One entry per row from the root up to the row that carries "...".
    QCOMPARE(shown.size(), condensed + 1);
    for (int i = 0; i < shown.size(); ++i) {
        const QStringList& tab = bar->State().Tab.at(i);
        QCOMPARE(shown.at(i).Row, qint64(i));
        QCOMPARE(shown.at(i).Label, tab.at(cNavBarState::kLabel));
        QCOMPARE(shown.at(i).Path(), tab.at(cNavBarState::kPath));
        QCOMPARE(shown.at(i).Tag, tab.at(cNavBarState::kTag));
    }
    if (choice == -1) {
        QCOMPARE(spies.Total(), 0);
    } else {
        // Row index the Action is expected to carry for each choice.
        const int index = choice == -2 ? int(condensed) : choice;
        QCOMPARE(spies.Total(), 1);
        const QList<QVariant> args = spies["Action"].first();
        QCOMPARE(args.at(0).toLongLong(), qint64(index));
        QCOMPARE(args.at(1).toString(), shown.at(index).Label);
        QCOMPARE(args.at(2).toString(), shown.at(index).Path());
        QCOMPARE(args.at(3).value<QVariant>(), QVariant(shown.at(index).Tag));
        // A menu pick reports false, unlike a direct click.
        QVERIFY(!args.at(4).toBool());
        if (index == 1) {
            QCOMPARE(args.at(2).toString(), QStringLiteral("/ho\tme"));
            QCOMPARE(args.at(3).value<QVariant>().toString(), QStringLiteral("tag\twith tab"));
        }
    }
    // Once the menu is closed "..." no longer shows pressed, and the release that follows
    // raises no tab Action.
    QVERIFY(bar->Layout().Find("navbar_background_pressed").isEmpty());
    // The release after the menu must leave the spy count as it was, and clear the menu flag.
    Release(*bar, ellipsis);
    QCOMPARE(spies.Total(), choice == -1 ? 0 : 1);
    QVERIFY(!bar->State().Status_FirstTabMenuDisplayed);
}

// The pop-up takes the mouse, so the release of the press that opened it may never reach
// the bar; the next tab click must still work.
void tst_cNavBar::tabClickAfterMenuWithoutRelease()
{
    auto bar = MakeDeepBar();
    const qint64 condensed = bar->State().CondensedTab;
    QVERIFY(condensed >= 1);
    bar->SetHiddenTabsChooser([](const QList<cNavBar::HiddenTab>&, const QPoint&, QWidget*) { return -1; });
    // The chooser dismisses, and no release is sent, which mimics a pop-up that keeps the release
    // from the bar.
    Press(*bar, QPoint(int(RangeStart(*bar, condensed)) + 2, 18));

    // The spies are made after the menu press, so only the later click is counted.
    Spies spies(bar.get());
    // Count() is the last row index, here the rightmost visible tab.
    const qint64 last = bar->Count();
    const QPoint lastTab(int(RangeStart(*bar, last) + RangeStop(*bar, last)) / 2, 18);
    Press(*bar, lastTab);
    Release(*bar, lastTab);
    QCOMPARE(spies.Total(), 1);
    QCOMPARE(spies["Action"].count(), 1);
    QCOMPARE(spies["Action"].first().at(0).toLongLong(), last);
    QVERIFY(spies["Action"].first().at(4).toBool());
}

// The owner may refill the tabs while the menu is open (a folder change arriving
// meanwhile): the choice still reports the entry that was shown.
void tst_cNavBar::tabsChangedWhileMenuIsOpen()
{
    auto bar = MakeDeepBar();
    const qint64 condensed = bar->State().CondensedTab;
    QVERIFY(condensed >= 1);
    // The chooser replaces all rows with one and returns 1. The Action still reports the old row
    // 1, "home" with its TAB path, so the bar must capture the entries before it calls the
    // chooser.
    bar->SetHiddenTabsChooser([&bar](const QList<cNavBar::HiddenTab>&, const QPoint&, QWidget*) {
        bar->DeleteAllTabs();
        bar->AppendTab("srv", "/srv");
        return 1;
    });
    Spies spies(bar.get());
    const QPoint ellipsis(int(RangeStart(*bar, condensed)) + 2, 18);
    Press(*bar, ellipsis);
    // The Action is raised during the press, while the menu closes.
    QCOMPARE(spies["Action"].count(), 1);
    QCOMPARE(spies["Action"].first().at(1).toString(), QStringLiteral("home"));
    QCOMPARE(spies["Action"].first().at(2).toString(), QStringLiteral("/ho\tme"));
    // The release adds nothing, so the total stays 1.
    Release(*bar, ellipsis);
    QCOMPARE(spies.Total(), 1);
}

// The tabs of one path, set at once: one change and one drawing, and each tab leads to its part
// of the path, from a click, from the hidden-tabs menu (also when the tabs are replaced while it
// is open) and after a tab of its own is added.
void tst_cNavBar::pathTabs()
{
    auto bar = std::make_unique<cNavBar>();
    bar->resize(330, kHeight);
    bar->show();
    bar->Update(true);
    // PathCrumbs holds the full path, a Suffix, and one entry per crumb with its label and the
    // offset where that crumb's part of the path ends.
    PathCrumbs crumbs;
    crumbs.Path = QStringLiteral("/home/ann/projects/quobra-client/sources");
    crumbs.Suffix = QStringLiteral("/");
    for (const char* label : {"/", "home", "ann", "projects", "quobra-client", "sources"}) {
        const QString name = QString::fromLatin1(label);
        // "/" ends at 1. Any other crumb ends at its first occurrence plus its length; for example
        // "home" is found at 1, so it ends at 5, giving "/home", and then "/home/" with the
        // suffix.
        const qsizetype end = name == u"/" ? 1 : crumbs.Path.indexOf(name) + name.size();
        crumbs.Crumbs.append({name, end});
    }
    QSignalSpy change(bar.get(), &cNavBar::Change);
    // A single SetPathTabs call raises one Change, with 5 as the last index of six rows.
    bar->SetPathTabs(crumbs);
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.first().at(0).toLongLong(), qint64(5));
    QCOMPARE(bar->State().Tab.at(2).at(cNavBarState::kLabel), QStringLiteral("ann"));

    Spies spies(bar.get());
    Press(*bar, Where(*bar, "tab5"));
    Release(*bar, Where(*bar, "tab5"));
    QCOMPARE(spies["Action"].count(), 1);
    // Tab 5 ends at the full path length, so its path is the whole path plus the "/" suffix.
    QCOMPARE(spies["Action"].first().at(2).toString(), QStringLiteral("/home/ann/projects/quobra-client/sources/"));

    const qint64 condensed = bar->State().CondensedTab;
    QVERIFY2(condensed >= 2, "the bar must be narrow enough to hide tabs");
    QStringList shown;
    // While the menu is open, the chooser switches to a two-crumb "/srv" path, then reads the
    // entries it was given and picks row 2.
    bar->SetHiddenTabsChooser([&](const QList<cNavBar::HiddenTab>& entries, const QPoint&, QWidget*) {
        PathCrumbs other;
        other.Path = QStringLiteral("/srv");
        other.Crumbs = {{QStringLiteral("/"), 1}, {QStringLiteral("srv"), 4}};
        bar->SetPathTabs(other);
        for (const cNavBar::HiddenTab& entry : entries)
            shown << entry.Path();
        return 2;
    });
    const QPoint ellipsis(int(RangeStart(*bar, condensed)) + 2, 18);
    Press(*bar, ellipsis);
    // The entries keep the old paths, and root's "/" plus the suffix gives "//".
    QCOMPARE(shown.mid(0, 3), (QStringList{"//", "/home/", "/home/ann/"}));
    QCOMPARE(spies["Action"].count(), 2);
    QCOMPARE(spies["Action"].last().at(2).toString(), QStringLiteral("/home/ann/"));
    Release(*bar, ellipsis);
    // After the switch, row 1 is "/srv" with no suffix, because the second PathCrumbs sets none.
    QCOMPARE(bar->State().PathOf(1).Text(), QStringLiteral("/srv"));

    // An appended tab keeps its own path, and the crumb rows before it are unchanged.
    bar->AppendTab(QStringLiteral("own"), QStringLiteral("/elsewhere"));
    QCOMPARE(bar->State().PathOf(1).Text(), QStringLiteral("/srv"));
    QCOMPARE(bar->State().PathOf(2).Text(), QStringLiteral("/elsewhere"));
    bar->DeleteAllTabs();
    // DeleteAllTabs also clears the stored crumb path.
    QVERIFY(bar->State().CrumbPath.isEmpty());
}

void tst_cNavBar::render_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("dark");
    QTest::newRow("scale 1, light") << 1.0 << false;
    QTest::newRow("scale 2, light") << 2.0 << false;
    QTest::newRow("scale 1, dark") << 1.0 << true;
    QTest::newRow("scale 2, dark") << 2.0 << true;
}

void tst_cNavBar::render()
{
    QFETCH(qreal, scale);
    QFETCH(bool, dark);
    auto bar = MakeBar(520);
    // A dark window colour. Later checks use its lightness to choose the expected fill and text
    // contrast.
    if (dark) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, QColor(0x28, 0x28, 0x28));
        bar->setPalette(palette);
    }
    // A fourth row is added, and tab 1 is pressed without a release so that it is drawn pressed.
    bar->AppendTab("projects", "/usr/local/projects");
    // Show one press of each kind of element.
    Press(*bar, Where(*bar, "tab1"));

    // Render gives an image scaled by scale, with that device pixel ratio set on it.
    const QImage image = bar->Render(scale);
    QCOMPARE(image.size(), QSize(int(520 * scale), int(kHeight * scale)));
    QCOMPARE(image.devicePixelRatio(), scale);
    // Dots per metre follow 72 dpi times the scale: at scale 2 that is 144 / 0.0254 = 5669.29,
    // rounded to 5669.
    QCOMPARE(image.dotsPerMeterX(), qRound(int(72 * scale) / 0.0254));

    // The image is saved only when this environment variable names a directory.
    if (const QByteArray dir = qgetenv("QUOBRA_NAVBAR_RENDER_DIR"); !dir.isEmpty()) {
        const QString name = QStringLiteral("navbar-%1x-%2.png").arg(scale).arg(dark ? "dark" : "light");
        QVERIFY(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
    }

    const cNavBarState& s = bar->State();
    // Converts logical coordinates into device pixels of the scaled image.
    auto pixel = [&](qreal x, qreal y) { return image.pixelColor(int(x * scale), int(y * scale)); };
    // Crisp edges: the bar's top and bottom rows are fully covered, the rows outside untouched.
    const qreal homeX = s.Status_NavBar_Start + 15;
    const qreal top = s.Status_Start_Y;
    QCOMPARE(pixel(homeX, top).alpha(), 255);
    // The last device row of the bar: with top 8 at scale 2 this is int(29 * 2) - 1 = 57.
    QCOMPARE(image.pixelColor(int(homeX * scale), int((top + 21) * scale) - 1).alpha(), 255);
    QCOMPARE(image.pixelColor(int(homeX * scale), int(top * scale) - 1).alpha(), 0);
    QCOMPARE(pixel(homeX, top + 21).alpha(), 0);
    QCOMPARE(pixel(2, 2).alpha(), 0); // the bar paints no background of its own

    // Lightness just inside the home segment; it must be dark under the dark palette and light
    // otherwise.
    const int fill = pixel(s.Status_NavBar_Start + 7, top + 4).lightness();
    QVERIFY2(dark ? fill < 110 : fill > 200, qPrintable(QString::number(fill)));
    // The pressed tab is darker than the others.
    const int pressed = pixel(RangeStart(*bar, 1) + 2, top + 4).lightness();
    const int normal = pixel(RangeStart(*bar, 0) + 2, top + 4).lightness();
    QVERIFY2(pressed < normal, qPrintable(QStringLiteral("%1 %2").arg(pressed).arg(normal)));

    // Every label is drawn, in a colour that stands out from the tab.
    for (const cNavBarLayout::Item& label : bar->Layout().Texts()) {
        int extreme = dark ? 0 : 255;
        for (qreal x = label.X; x < label.X + 8; x += 0.5) {
            for (qreal y = label.Y - 8; y <= label.Y; y += 0.5) {
                const int l = pixel(x, y).lightness();
                extreme = dark ? qMax(extreme, l) : qMin(extreme, l);
            }
        }
        QVERIFY2(dark ? extreme > 190 : extreme < 90, qPrintable(label.Name + ": " + QString::number(extreme)));
    }
}

void tst_cNavBar::paintEventDrawsTheLayout()
{
    auto bar = MakeBar(480);
    // QWidget::render runs the widget's own painting into a transparent image. The test expects
    // Render(1.0), converted to the same format, to match it pixel for pixel.
    QImage painted(bar->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    bar->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage rendered = bar->Render(1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(rendered.size(), painted.size());
    int different = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            different += painted.pixel(x, y) != rendered.pixel(x, y);
    QCOMPARE(different, 0);
}

void tst_cNavBar::longNameKeepsTheButtons_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A folder name of 250 characters: its tab is shortened in its middle so that the path ends
// before the action button, which looks as it does beside a short name; the tab still opens
// the whole name's folder.
void tst_cNavBar::longNameKeepsTheButtons()
{
    QFETCH(bool, dark);
    QString name;
    // The 25-character chunk is repeated ten times to reach 250 characters. Cutting to 242 and
    // adding Head and Tail gives 4 + 242 + 4 = 250.
    while (name.size() < 246)
        name += QStringLiteral("quarterly-report-archive-");
    name = QStringLiteral("Head") + name.left(242) + QStringLiteral("Tail");
    QCOMPARE(name.size(), 250);
    auto bar = MakeBar(520);
    // A reference bar with a short name, used to compare the action button's pixels.
    auto plain = MakeBar(520);
    if (dark) {
        for (cNavBar* each : {bar.get(), plain.get()}) {
            QPalette palette = each->palette();
            palette.setColor(QPalette::Window, QColor(0x28, 0x28, 0x28));
            each->setPalette(palette);
        }
    }
    bar->AppendTab(name, QStringLiteral("/usr/local/bin/") + name);
    plain->AppendTab(QStringLiteral("lib"), QStringLiteral("/usr/local/bin/lib"));

    const QImage image = bar->Render(1.0);
    // QUOBRA_SCREENSHOT_DIR is a compile-time path; the directory is created if needed and the
    // image is always saved there.
    QDir().mkpath(QStringLiteral(QUOBRA_SCREENSHOT_DIR));
    QVERIFY(image.save(QDir(QStringLiteral(QUOBRA_SCREENSHOT_DIR))
                           .filePath(QStringLiteral("navbar-long-name-%1.png").arg(dark ? "dark" : "light"))));

    const cNavBarState& s = bar->State();
    const qint64 last = bar->Count();
    // The last tab's range must end at or before the start of the action button.
    QVERIFY2(RangeStop(*bar, last) <= s.Status_Action_Start,
             qPrintable(QStringLiteral("%1 > %2").arg(RangeStop(*bar, last)).arg(s.Status_Action_Start)));
    // The last text item is the long tab's label. It must be under 100 characters, contain a
    // horizontal ellipsis, and keep both ends of the name.
    const QString shown = bar->Layout().Texts().last().Name;
    QVERIFY2(shown.size() < 100 && shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY(shown.startsWith(QStringLiteral("Head")));
    QVERIFY(shown.endsWith(QStringLiteral("Tail")));

    // The action button's pixels are those of the bar with a short name.
    QCOMPARE(s.Status_Action_Start, plain->State().Status_Action_Start);
    const QImage reference = plain->Render(1.0);
    int differing = 0;
    for (qint64 x = s.Status_Action_Start; x <= s.Status_Action_Stop; ++x) {
        for (int y = 0; y < image.height(); ++y)
            differing += image.pixel(int(x), y) != reference.pixel(int(x), y);
    }
    QCOMPARE(differing, 0);

    // A click on the shortened tab still reports the full name and its full path.
    Spies spies(bar.get());
    const QPoint tab(int(RangeStart(*bar, last) + RangeStop(*bar, last)) / 2, 18);
    Press(*bar, tab);
    Release(*bar, tab);
    QCOMPARE(spies["Action"].count(), 1);
    QCOMPARE(spies["Action"].first().at(1).toString(), name);
    QCOMPARE(spies["Action"].first().at(2).toString(), QStringLiteral("/usr/local/bin/") + name);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this source.
QTEST_MAIN(tst_cNavBar)
#include "tst_cNavBar.moc"
