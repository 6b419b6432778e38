/*
 * Checks the navigation bar layout by building a cNavBarState, running cNavBarLayout::Draw with
 * fake text metrics, and then inspecting two outputs: the painted items (picture names, positions,
 * slice counts, text labels and colours) and the hit ranges Draw writes back into the returned
 * State. The helpers build a bar with chosen elements, add tabs whose label widths are fixed in a
 * hash, and filter the layout's items by name or kind. Known labels measure what the hash says,
 * "..." measures kEllipsisWidth and any other text measures 6 points per character, so every
 * expected coordinate can be worked out by hand. Several tests feed the State of one Draw into a
 * second Draw, because ranges and the condensed state carry over, and presses are judged against
 * the layout that was on screen.
 */
#include "platform/Exceptions.h"
#include "ui/navbar/cNavBarArtwork.h"
#include "ui/navbar/cNavBarLayout.h"
#include "ui/navbar/cNavBarState.h"

#include <QTest>

using namespace quobra;
using Item = cNavBarLayout::Item;

namespace {

// A bar with the chosen elements, active, pictures at y 8. Start_X is 5.
cNavBarState Bar(bool heading, bool pair, bool path, bool action)
{
    cNavBarState s;
    s.Status_Active = true;
    // The pictures are 21 high and the icons 9 high (see artworkSizes), so with y 8 an icon's top
    // lands at 8 + (21 - 9) / 2 = 14, the Y the tests expect for every icon.
    s.Status_Start_Y = 8;
    s.Status_ShowHeadingButton = heading;
    s.Status_ShowBackForwardButtons = pair;
    s.Status_ShowNavigationBar = path;
    s.Status_ShowActionButton = action;
    return s;
}

// Tabs "t0", "t1", ... whose labels measure the given widths.
void AddTabs(cNavBarState& s, QHash<QString, int>& widths, const QList<int>& tabWidths)
{
    // Adds one row per width, labelled by index, so the labels are distinct and each measures
    // exactly its width through the hash.
    for (int i = 0; i < tabWidths.size(); ++i) {
        // Starts from NewRow so the row has the column layout cNavBarState indexes. Only the label
        // and path are filled here; the range columns are written by Draw.
        QStringList row = cNavBarState::NewRow();
        row[cNavBarState::kLabel] = QStringLiteral("t%1").arg(i);
        row[cNavBarState::kPath] = QStringLiteral("/t%1").arg(i);
        widths.insert(row[cNavBarState::kLabel], tabWidths.at(i));
        s.Tab.append(row);
    }
}

// Used in the expected text baseline y + 21 / 2 + ascent / 3, which is 8 + 10.5 + 4 = 22.5 for
// these bars.
constexpr qreal kAscent = 12;
// Width of the "..." label. It enters the collapse budget as 5 (right cap) + 10 + 20 = 35.
constexpr int kEllipsisWidth = 10;

// Takes widths by value, so adding the "..." entry never changes the caller's hash.
cNavBarLayout Draw(const cNavBarState& s, int width, QHash<QString, int> widths = {})
{
    // Always overrides any caller entry, so "..." measures 10 in every test that uses this helper.
    widths.insert(cNavBarLayout::CondensedLabel(), kEllipsisWidth);
    cNavBarLayout::Metrics metrics;
    // The lambda holds its own copy of the widths. Unknown text falls back to 6 points per
    // character, so "Close" measures 30.
    metrics.TextWidth = [widths](const QString& text) { return widths.value(text, 6 * int(text.size())); };
    metrics.TextAscent = kAscent;
    // Returns the items to paint plus State, which is the input state with the computed ranges and
    // condensed values written into it.
    return cNavBarLayout::Draw(s, width, metrics);
}

// Left edges of the items of one picture name, in painting order.
QList<qreal> Xs(const cNavBarLayout& layout, const QString& name)
{
    // Find returns the items of one picture name in painting order, so the list order reflects
    // which item is painted first.
    QList<qreal> xs;
    for (const Item& item : layout.Find(name))
        xs.append(item.X);
    return xs;
}

// Skips text items because their Name is the label string, which would otherwise mix labels into
// lists of picture names.
QStringList NamesStartingWith(const cNavBarLayout& layout, const QString& prefix)
{
    QStringList names;
    for (const Item& item : layout.Items) {
        if (item.Kind != Item::Type::Text && item.Name.startsWith(prefix))
            names.append(item.Name);
    }
    return names;
}

// Collects the label strings as drawn, which may be "..." or a shortened form instead of the tab's
// own label.
QStringList TextLabels(const cNavBarLayout& layout)
{
    QStringList labels;
    for (const Item& item : layout.Texts())
        labels.append(item.Name);
    return labels;
}

// Reads a row's hit range as a number through RangeValue instead of the stored string.
qint64 RangeStart(const cNavBarState& s, int row) { return s.RangeValue(row, cNavBarState::kRangeStart); }
qint64 RangeStop(const cNavBarState& s, int row) { return s.RangeValue(row, cNavBarState::kRangeStop); }

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the test of the same name.
class tst_cNavBarLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void artworkSizes();
    void headingLabelForm_data();
    void headingLabelForm();
    void headingIconForm();
    void headingStates_data();
    void headingStates();
    void navButtons();
    void navButtonStates_data();
    void navButtonStates();
    void actionButton();
    void pathAreaFirstTab();
    void pathAreaWithoutTabs();
    void tabsFollowEachOther();
    void collapse_data();
    void collapse();
    void hiddenRowsAreNotHit();
    void longLabelsShortened_data();
    void longLabelsShortened();
    void hiddenPathArea();
    void tabLooks_data();
    void tabLooks();
    void hitTests();
};

// The geometry below relies on these sizes of our pictures.
void tst_cNavBarLayout::artworkSizes()
{
    // Every cap and button border is 5 wide and 21 high; these are the 5s and 21s used in all the
    // geometry below.
    for (const char* name : {"navbar_left_enabled", "navbar_left_pressed", "navbar_left_disabled", "navbar_right_enabled",
                             "navbar_right_pressed", "navbar_right_disabled", "navbtn_border_left_enabled",
                             "navbtn_border_right_enabled"})
        QCOMPARE(cNavBarArtwork::Size(QString::fromLatin1(name)), QSize(5, 21));
    // The favourites and action icons are 16 wide and the button separator 1 wide, which gives the
    // 31-wide icon buttons and the 51-wide pair.
    QCOMPARE(cNavBarArtwork::Width("navbar_favorites_icon_enabled"), 16);
    QCOMPARE(cNavBarArtwork::Width("navbar_action_icon_enabled"), 16);
    QCOMPARE(cNavBarArtwork::Width("navbtn_separator_enabled"), 1);
    // All icons are 9 high, which centres them at y 14 on a bar drawn at y 8.
    for (const char* icon : {"navbar_home_icon_enabled", "navbar_favorites_icon_disabled", "navbar_action_icon_enabled",
                             "navbtn_back_enabled", "navbtn_forward_disabled"})
        QCOMPARE(cNavBarArtwork::Height(QString::fromLatin1(icon)), 9);
    // An unknown picture name throws NilObjectException rather than giving an empty size.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, cNavBarArtwork::Size("navbar_no_such_picture"));
}

void tst_cNavBarLayout::headingLabelForm_data()
{
    QTest::addColumn<int>("x");
    // Two start positions show that every coordinate shifts with Start_X instead of being fixed.
    QTest::newRow("at 0") << 0;
    QTest::newRow("at 5") << 5;
}

// Caps 5 wide and a label that measures 60: slices x+5 to x+80, right cap at x+81,
// width 90 (hit range x to x+90), label at x+15.
void tst_cNavBarLayout::headingLabelForm()
{
    QFETCH(int, x);
    // The pair is shown as well, so the test can check that the pair starts right after the
    // heading button.
    cNavBarState s = Bar(true, true, false, false);
    s.Status_Start_X = x;
    s.Status_HeadingButtonLabel = QStringLiteral("New Server");
    // The hash makes "New Server" measure 60, which sets the slice run and the right cap position.
    const cNavBarLayout l = Draw(s, 400, {{"New Server", 60}});

    QCOMPARE(Xs(l, "navbar_left_enabled"), QList<qreal>{qreal(x)});
    const QList<Item> slices = l.Find("navbar_background_enabled");
    QCOMPARE(slices.size(), 1);
    QCOMPARE(slices.first().X, qreal(x + 5));
    // Count is the number of 1-point slices: x+5 through x+80 inclusive is 76.
    QCOMPARE(slices.first().Count, 76);
    QCOMPARE(Xs(l, "navbar_right_enabled"), QList<qreal>{qreal(x + 81)});
    QCOMPARE(l.State.Status_Heading_Start, qint64(x));
    QCOMPARE(l.State.Status_Heading_Stop, qint64(x + 90));

    const QList<Item> texts = l.Texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().Name, QStringLiteral("New Server"));
    // The label starts 10 points past the end of the left cap.
    QCOMPARE(texts.first().X, qreal(x + 15));
    // With kAscent 12: 8 + 10.5 + 4 = 22.5.
    QCOMPARE(texts.first().Y, 8 + 21 / 2.0 + kAscent / 3);
    // The pair follows after the gap.
    QCOMPARE(l.State.Status_NavButtons_Start, qint64(x + 90 + 5));
}

// Favourites icon 16 wide: slices 5 to 25, icon at 9 (top at 14 with y 8), right cap at 26,
// width 31.
void tst_cNavBarLayout::headingIconForm()
{
    // No pair, so the path area follows the heading directly: 31 plus the gap of 5 gives
    // NavBar_Start 36.
    cNavBarState s = Bar(true, false, true, false);
    s.Status_Start_X = 0;
    const cNavBarLayout l = Draw(s, 400);

    const QList<Item> slices = l.Find("navbar_background_enabled");
    QVERIFY(!slices.isEmpty());
    QCOMPARE(slices.first().X, qreal(5));
    // Slices 5 through 25 inclusive make 21.
    QCOMPARE(slices.first().Count, 21);
    const QList<Item> icon = l.Find("navbar_favorites_icon_enabled");
    QCOMPARE(icon.size(), 1);
    // The icon starts 9 points after the button's left edge; the action button uses the same
    // offset.
    QCOMPARE(icon.first().X, qreal(9));
    QCOMPARE(icon.first().Y, qreal(14));
    QCOMPARE(Xs(l, "navbar_right_enabled").first(), qreal(26));
    QCOMPARE(l.State.Status_Heading_Start, qint64(0));
    QCOMPARE(l.State.Status_Heading_Stop, qint64(31));
    QCOMPARE(l.State.Status_NavBar_Start, qint64(36));
    QVERIFY(l.Texts().isEmpty()); // an empty label draws no text
}

void tst_cNavBarLayout::headingStates_data()
{
    // Each row gives the look suffix shared by the caps and the background, and the colour of the
    // label.
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("clicked");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QColor>("textColor");

    // Dark is used whenever the heading is enabled, even in an inactive window; grey is used only
    // when it is disabled.
    const QColor dark(0x2D, 0x2D, 0x2D), grey(0x64, 0x64, 0x64);
    QTest::newRow("enabled") << true << true << false << "enabled" << dark;
    QTest::newRow("pressed") << true << true << true << "pressed" << dark;
    // An inactive window shows the disabled pictures even while clicked, but it keeps the enabled
    // label colour.
    QTest::newRow("inactive window keeps the dark label") << false << true << true << "disabled" << dark;
    QTest::newRow("disabled, clicked") << true << false << true << "disabled" << grey;
    QTest::newRow("disabled, inactive") << false << false << false << "disabled" << grey;
}

void tst_cNavBarLayout::headingStates()
{
    QFETCH(bool, active);
    QFETCH(bool, enabled);
    QFETCH(bool, clicked);
    QFETCH(QString, look);
    QFETCH(QColor, textColor);

    cNavBarState s = Bar(true, false, false, false);
    s.Status_Active = active;
    s.Status_HeadingEnabled = enabled;
    s.Status_HeadingButtonClicked = clicked;
    s.Status_HeadingButtonLabel = QStringLiteral("Close");
    const cNavBarLayout l = Draw(s, 400);
    // The exact list shows that the label form paints only three navbar_ pictures: left cap, one
    // background run and right cap, all in one look.
    QCOMPARE(NamesStartingWith(l, "navbar_"),
             (QStringList{"navbar_left_" + look, "navbar_background_" + look, "navbar_right_" + look}));
    QCOMPARE(l.Texts().size(), 1);
    QCOMPARE(l.Texts().first().Color, textColor);

    // Icon form: the enabled icon while pressed, the disabled one otherwise.
    s.Status_HeadingButtonLabel.clear();
    const cNavBarLayout icon = Draw(s, 400);
    // The "pressed" look still uses the enabled favourites icon; only the disabled look swaps the
    // icon.
    QCOMPARE(icon.Find(look == "disabled" ? "navbar_favorites_icon_disabled" : "navbar_favorites_icon_enabled").size(), 1);
}

// Borders 5 wide and a separator 1 wide: width 51, back x to x+24, forward to x+51.
void tst_cNavBarLayout::navButtons()
{
    cNavBarState s = Bar(false, true, true, false);
    // Start_X 12 differs from the default, so every expected X below is offset by 12.
    s.Status_Start_X = 12;
    const cNavBarLayout l = Draw(s, 400);
    const qint64 x = 12;
    QCOMPARE(l.State.Status_NavButtons_Start, x);
    // Mid is the boundary between the back half and the forward half.
    QCOMPARE(l.State.Status_NavButtons_Mid, x + 24);
    QCOMPARE(l.State.Status_NavButtons_Stop, x + 51);
    // The path area starts after the pair's stop plus the gap of 5.
    QCOMPARE(l.State.Status_NavBar_Start, x + 51 + 5);

    QCOMPARE(Xs(l, "navbtn_border_left_enabled"), QList<qreal>{qreal(x)});
    const QList<Item> slices = l.Find("navbtn_background_enabled");
    // Two runs of 20 slices: x+5 to x+24 for back and x+26 to x+45 for forward, with the separator
    // at x+25 between them and the right border at x+46 ending at x+51.
    QCOMPARE(slices.size(), 2);
    QCOMPARE(slices.at(0).X, qreal(x + 5));
    QCOMPARE(slices.at(0).Count, 20);
    QCOMPARE(slices.at(1).X, qreal(x + 26));
    QCOMPARE(slices.at(1).Count, 20);
    QCOMPARE(Xs(l, "navbtn_separator_enabled"), QList<qreal>{qreal(x + 25)});
    QCOMPARE(Xs(l, "navbtn_border_right_enabled"), QList<qreal>{qreal(x + 46)});
    // The back icon sits 2 points past the left border; the forward icon sits 7 points past the
    // separator's position.
    QCOMPARE(Xs(l, "navbtn_back_enabled"), QList<qreal>{qreal(x + 7)});
    QCOMPARE(Xs(l, "navbtn_forward_enabled"), QList<qreal>{qreal(x + 32)});
    QCOMPARE(l.Find("navbtn_back_enabled").first().Y, qreal(14));
}

void tst_cNavBarLayout::navButtonStates_data()
{
    // Each half picks its look on its own, and the expected lists are in painting order, so they
    // also pin where the separator is drawn.
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("backClicked");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardClicked");
    QTest::addColumn<bool>("forwardEnabled");
    QTest::addColumn<QStringList>("pictures"); // in painting order, slices included

    // A pressed back half gives the left border, its slices and the separator the pressed look,
    // with the separator named for the pressed side; the back icon itself stays enabled.
    QTest::newRow("back pressed")
        << true << true << true << false << true
        << QStringList{"navbtn_border_left_pressed", "navbtn_background_pressed", "navbtn_separator_pressed_left",
                       "navbtn_back_enabled", "navbtn_background_enabled", "navbtn_border_right_enabled",
                       "navbtn_forward_enabled"};
    // A press beats the inactive window for the forward half. Its separator is drawn after the
    // back icon, as part of the forward half, and the pressed look covers both the forward slices
    // and the right border.
    QTest::newRow("forward pressed, window inactive")
        << false << false << true << true << true
        << QStringList{"navbtn_border_left_disabled", "navbtn_background_disabled", "navbtn_separator_disabled",
                       "navbtn_back_disabled", "navbtn_separator_pressed_right", "navbtn_background_pressed",
                       "navbtn_border_right_pressed", "navbtn_forward_enabled"};
    // A click on a disabled back button is ignored: the borders stay enabled and only the back
    // icon turns disabled.
    QTest::newRow("back pressed while disabled")
        << true << true << false << false << true
        << QStringList{"navbtn_border_left_enabled", "navbtn_background_enabled", "navbtn_separator_enabled",
                       "navbtn_back_disabled", "navbtn_background_enabled", "navbtn_border_right_enabled",
                       "navbtn_forward_enabled"};
    QTest::newRow("forward disabled")
        << true << false << true << false << false
        << QStringList{"navbtn_border_left_enabled", "navbtn_background_enabled", "navbtn_separator_enabled",
                       "navbtn_back_enabled", "navbtn_background_enabled", "navbtn_border_right_enabled",
                       "navbtn_forward_disabled"};
    // An inactive window without a press disables every picture, including the enabled forward
    // half.
    QTest::newRow("window inactive")
        << false << false << true << false << true
        << QStringList{"navbtn_border_left_disabled", "navbtn_background_disabled", "navbtn_separator_disabled",
                       "navbtn_back_disabled", "navbtn_background_disabled", "navbtn_border_right_disabled",
                       "navbtn_forward_disabled"};
}

void tst_cNavBarLayout::navButtonStates()
{
    QFETCH(bool, active);
    QFETCH(bool, backClicked);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardClicked);
    QFETCH(bool, forwardEnabled);
    QFETCH(QStringList, pictures);

    cNavBarState s = Bar(false, true, false, false);
    s.Status_Active = active;
    s.Status_BackButtonClicked = backClicked;
    s.Status_BackButtonEnabled = backEnabled;
    s.Status_ForwardButtonClicked = forwardClicked;
    s.Status_ForwardButtonEnabled = forwardEnabled;
    const cNavBarLayout l = Draw(s, 400);
    // Comparing the whole list checks the painting order as well as the names.
    QCOMPARE(NamesStartingWith(l, "navbtn_"), pictures);
    // A pressed forward half's separator goes where the back half's stands.
    for (const Item& item : l.Find("navbtn_separator_pressed_right"))
        QCOMPARE(item.X, qreal(5 + 25));
}

// Bar 400 wide, margin 0, caps 5 and an icon 16 wide: width 31 at 368, hit 368 to 399,
// right cap at 394.
void tst_cNavBarLayout::actionButton()
{
    cNavBarState s = Bar(false, false, true, true);
    // Start_X 0 leaves no right margin, so the action button is flush with the bar's right end.
    s.Status_Start_X = 0;
    const cNavBarLayout l = Draw(s, 400);
    // The action icon at 377 is 368 + 9, the same 9-point icon offset as the heading's icon form.
    QCOMPARE(l.State.Status_Action_Start, qint64(368));
    QCOMPARE(l.State.Status_Action_Stop, qint64(399));
    // RightLimit is the room kept free at the right for the path area: the action button's 31, the
    // gap of 5 and the margin of 0.
    QCOMPARE(l.State.Status_NavBar_RightLimit, qint64(31 + 5 + 0));
    // The first left cap is the action button's, because it is painted before the path area; the
    // last one is the path area's at 0.
    QCOMPARE(Xs(l, "navbar_left_enabled").first(), qreal(368));
    QCOMPARE(Xs(l, "navbar_action_icon_enabled"), QList<qreal>{qreal(377)});
    QCOMPARE(Xs(l, "navbar_right_enabled").first(), qreal(394));
    const QList<Item> slices = l.Find("navbar_background_enabled");
    QCOMPARE(slices.first().X, qreal(373));
    // Slices 373 through 393 make 21, ending just before the right cap at 394.
    QCOMPARE(slices.first().Count, 21);
    // Drawn before the path area, which may paint over it.
    QCOMPARE(Xs(l, "navbar_left_enabled").last(), qreal(0));

    s.Status_ActionButtonEnabled = false;
    // A disabled action button swaps only its icon for the disabled one.
    QCOMPARE(Draw(s, 400).Find("navbar_action_icon_disabled").size(), 1);
    s.Status_ShowActionButton = false;
    QCOMPARE(Draw(s, 400).State.Status_NavBar_RightLimit, qint64(0)); // just the margin
}

// Margin 5 and only the path area: home icon at 15, first separator at 32, label at 51,
// range "42" to w + 62.
void tst_cNavBarLayout::pathAreaFirstTab()
{
    // Uses the default Start_X of 5 as both the left and the right margin.
    cNavBarState s = Bar(false, false, true, false);
    QHash<QString, int> widths;
    AddTabs(s, widths, {40});
    const cNavBarLayout l = Draw(s, 400, widths);

    QCOMPARE(l.State.Status_NavBar_Start, qint64(5));
    // 37 is the home segment's end (5 + 27) plus the gap of 5; collapse measures the space left
    // for tabs from here.
    QCOMPARE(l.State.Status_Separator_Home, qint64(5 + 27 + 5));
    QCOMPARE(Xs(l, "navbar_left_enabled"), QList<qreal>{5});
    // The home icon sits 10 points into the home segment.
    QCOMPARE(Xs(l, "navbar_home_icon_enabled"), QList<qreal>{15});
    QCOMPARE(l.Find("navbar_home_icon_enabled").first().Y, qreal(14));
    // The first tab's separator sits where the 27-wide home segment ends.
    QCOMPARE(Xs(l, "navbar_separator_enabled"), QList<qreal>{32});
    // The right cap comes label width + 21 after the tab's separator: 32 + 40 + 21 = 93.
    QCOMPARE(Xs(l, "navbar_right_enabled"), QList<qreal>{32 + 40 + 21});
    const QList<Item> texts = l.Texts();
    QCOMPARE(texts.size(), 1);
    // The label is drawn 19 points after its separator; collapse uses this to find the "..." tab's
    // separator from its text.
    QCOMPARE(texts.first().X, qreal(51));
    QCOMPARE(texts.first().Y, 8 + 21 / 2.0 + kAscent / 3);
    QCOMPARE(texts.first().Color, cNavBarLayout::EnabledTextColor());
    // Ranges are stored in the row as decimal strings; the start is the separator + 10 = 42.
    QCOMPARE(l.State.Tab.at(0).at(cNavBarState::kRangeStart), QStringLiteral("42"));
    // The stop is start + label + 20: 42 + 40 + 20 = 102.
    QCOMPARE(l.State.Tab.at(0).at(cNavBarState::kRangeStop), QString::number(40 + 62));
    // Both ends are inclusive: 42 and 102 hit row 0, and 41 does not.
    QCOMPARE(l.State.TabPressed(42), qint64(0));
    QCOMPARE(l.State.TabPressed(102), qint64(0));
    QCOMPARE(l.State.TabPressed(41), qint64(-1));
}

void tst_cNavBarLayout::pathAreaWithoutTabs()
{
    cNavBarState s = Bar(false, false, true, false);
    // Set beforehand to show that a pass without tabs leaves the flag as it found it.
    s.Status_FirstTabCondensed = true;
    const cNavBarLayout l = Draw(s, 400);
    // With no tabs, the right cap follows the home segment directly, and no separator is drawn.
    QCOMPARE(Xs(l, "navbar_right_enabled"), QList<qreal>{5 + 27});
    QCOMPARE(l.State.Status_Separator_Home, qint64(5 + 27 + 5));
    QVERIFY(l.State.Status_FirstTabCondensed); // a pass without tabs leaves it
    QCOMPARE(l.State.CondensedTab, qint64(-1));

    // Without tabs a pressed home segment shows pressed even while inactive.
    s.Status_Active = false;
    // The state is inactive and the home button is clicked, to show the press still wins without
    // tabs.
    s.Status_HomeButtonClicked = true;
    const cNavBarLayout pressed = Draw(s, 400);
    QCOMPARE(NamesStartingWith(pressed, "navbar_"),
             (QStringList{"navbar_left_pressed", "navbar_background_pressed", "navbar_home_icon_enabled",
                          "navbar_right_pressed"}));
}

// Each tab starts label width + 25 after the previous one; ranges never overlap.
void tst_cNavBarLayout::tabsFollowEachOther()
{
    cNavBarState s = Bar(false, false, true, false);
    QHash<QString, int> widths;
    AddTabs(s, widths, {30, 7, 55});
    // The bar is 600 wide so that all three tabs fit and none collapses.
    const cNavBarLayout l = Draw(s, 600, widths);
    const QList<qreal> separators = Xs(l, "navbar_separator_enabled");
    // Each step is label + 25: 32, then 32 + 30 + 25 = 87, then 87 + 7 + 25 = 119.
    QCOMPARE(separators, (QList<qreal>{32, 32 + 30 + 25, 32 + 30 + 25 + 7 + 25}));
    // The right cap is placed at 119 + 55 + 21 = 195.
    QCOMPARE(Xs(l, "navbar_right_enabled"), QList<qreal>{separators.last() + 55 + 21});
    for (int row = 0; row < 3; ++row) {
        // The start is the separator + 10 and the stop is start + label + 20, so the next tab's
        // start is 5 past the previous stop.
        QCOMPARE(RangeStart(l.State, row), qint64(separators.at(row)) + 10);
        if (row > 0)
            QCOMPARE(RangeStart(l.State, row), RangeStop(l.State, row - 1) + 5);
    }
    // A pass where every tab fits clears the condensed flag.
    QVERIFY(!l.State.Status_FirstTabCondensed);
}

void tst_cNavBarLayout::collapse_data()
{
    QTest::addColumn<QList<int>>("tabWidths");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<bool>("action");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<qint64>("condensedRow");

    // Path area from 5, home segment to 37, margin 5 at the right: available = width - 42.
    // Budget: 5 (right cap) + 10 ("...") + 20, then label + 20 per tab from the last.
    const QList<int> three = {30, 30, 30}; // budgets 85, 135, 185
    // 300 gives an available width of 258, well above 185.
    QTest::newRow("all fit") << three << 300 << false << QStringList{"t0", "t1", "t2"} << qint64(-1);
    // 228 - 42 = 186 is above 185, so all three tabs stay.
    QTest::newRow("one point to spare") << three << 228 << false << QStringList{"t0", "t1", "t2"} << qint64(-1);
    // 227 - 42 = 185 equals the budget, and the budget must be strictly exceeded, so t0 gives way
    // to "...".
    QTest::newRow("equal is not enough") << three << 227 << false << QStringList{"...", "t1", "t2"} << qint64(0);
    // The whole path (5 + 3 x 50 = 155) would fit in 180, but the "..." room is reserved.
    QTest::newRow("reserve makes tab 0 the '...' tab") << three << 222 << false << QStringList{"...", "t1", "t2"}
                                                       << qint64(0);
    // A lone tab is never replaced by "..."; an over-long label is shortened instead (see
    // longLabelsShortened).
    QTest::newRow("single tab never collapses") << QList<int>{500} << 300 << false << QStringList{"t0"} << qint64(-1);
    // The last tab's budget is 35 + 520 = 555, far above the available 258, yet the last tab is
    // always kept and t0 becomes "...".
    QTest::newRow("two tabs, the last alone too wide") << QList<int>{30, 500} << 300 << false
                                                       << QStringList{"...", "t1"} << qint64(0);
    // 192 - 42 = 150. The budgets from the end are 85 for t5, 135 for t4 and 185 for t3, so t3 is
    // the first left out and its row carries the "...".
    QTest::newRow("deep path keeps its last tabs") << QList<int>{30, 30, 30, 30, 30, 30} << 192 << false
                                                   << QStringList{"...", "t4", "t5"} << qint64(3);
    // The action button keeps 31 + 5 + 5 free: available = 258 - 37 - 41 = 180.
    QTest::newRow("action button narrows the path area") << three << 258 << true << QStringList{"...", "t1", "t2"}
                                                         << qint64(0);
    // Without the action button, the same 258 leaves 216, which is enough for all three tabs.
    QTest::newRow("same width without action button") << three << 258 << false << QStringList{"t0", "t1", "t2"}
                                                      << qint64(-1);
}

void tst_cNavBarLayout::collapse()
{
    QFETCH(QList<int>, tabWidths);
    QFETCH(int, barWidth);
    QFETCH(bool, action);
    QFETCH(QStringList, labels);
    QFETCH(qint64, condensedRow);

    cNavBarState s = Bar(false, false, true, action);
    QHash<QString, int> widths;
    AddTabs(s, widths, tabWidths);
    // Uses the Draw helper, so "..." measures kEllipsisWidth and each tab measures 30 or the width
    // from the row.
    const cNavBarLayout l = Draw(s, barWidth, widths);

    QCOMPARE(TextLabels(l), labels);
    // The flag is set exactly when some row is condensed into "...".
    QCOMPARE(l.State.Status_FirstTabCondensed, condensedRow >= 0);
    QCOMPARE(l.State.CondensedTab, condensedRow);
    if (condensedRow >= 0) {
        // The "..." tab's range goes into the row of the last hidden tab.
        const Item ellipsis = l.Texts().first();
        // Steps back by the 19-point label offset from pathAreaFirstTab to find the "..." tab's
        // separator.
        const qreal L = ellipsis.X - 19;
        // Same range rule as any tab: start = separator + 10, stop = start + 10 + 20, that is L +
        // 40.
        QCOMPARE(RangeStart(l.State, condensedRow), qint64(L + 10));
        QCOMPARE(RangeStop(l.State, condensedRow), qint64(L + kEllipsisWidth + 30));
        // A point inside the "..." range reports the condensed row, not row 0.
        QCOMPARE(l.State.TabPressed(qint64(L + 12)), condensedRow);
    }
    // Rows before the "..." row are not drawn, keep no range and are never hit.
    for (qint64 row = 0; row < condensedRow; ++row)
        QVERIFY(l.State.Tab.at(row).at(cNavBarState::kRangeStart).isEmpty());
    // Scans well beyond both ends of the bar, so a stale range anywhere would show up as a hit on
    // a hidden row.
    for (qint64 x = -10; x < barWidth + 600; ++x)
        QVERIFY(l.State.TabPressed(x) == -1 || l.State.TabPressed(x) >= qMax<qint64>(condensedRow, 0));
    // The last tab gets the right cap, even past the right limit.
    QCOMPARE(l.Find("navbar_right_enabled").size(), action ? 2 : 1);
}

void tst_cNavBarLayout::longLabelsShortened_data()
{
    QTest::addColumn<QList<int>>("tabWidths");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<bool>("action");
    QTest::addColumn<QStringList>("labels");

    // A shortened label reads "~" and the width it was shortened to.
    QTest::newRow("whole path fits") << QList<int>{30, 100} << 400 << true << QStringList{"t0", "t1"};
    // The tabs begin at 28, take 25 points each beside their labels and 5 for the right cap, and
    // the action button keeps 41: 400 - 41 - 28 - 5 - 2 x 25 = 276 for "..." (10) and the last label.
    QTest::newRow("last label too long, action button") << QList<int>{30, 500} << 400 << true
                                                         << QStringList{"...", "~266"};
    // Without the action button its 31 + 5 are freed: 266 + 36 = 302.
    QTest::newRow("without the action button") << QList<int>{30, 500} << 400 << false << QStringList{"...", "~302"};
    // With one tab there is no "...": 300 - 41 - 28 - 5 - 25 = 201.
    QTest::newRow("a single tab") << QList<int>{500} << 300 << true << QStringList{"~201"};
    // Never shorter than "W…W" (3 characters of 6 points).
    QTest::newRow("no room at all") << QList<int>{30, 500} << 90 << true << QStringList{"...", "~18"};
}

// A label too long for the bar is shortened in its middle, the longest first, so that the path
// ends before the action button; the "..." tab and labels that fit stay whole, and the tab still
// stands for its row.
void tst_cNavBarLayout::longLabelsShortened()
{
    QFETCH(QList<int>, tabWidths);
    QFETCH(int, barWidth);
    QFETCH(bool, action);
    QFETCH(QStringList, labels);

    cNavBarState s = Bar(false, false, true, action);
    QHash<QString, int> widths;
    AddTabs(s, widths, tabWidths);
    // Inserted by hand because this test builds its own metrics instead of using Draw.
    widths.insert(cNavBarLayout::CondensedLabel(), kEllipsisWidth);
    cNavBarLayout::Metrics metrics;
    // A "~N" string measures N, so shortened labels measure exactly the width they were shortened
    // to.
    metrics.TextWidth = [widths](const QString& text) {
        return text.startsWith(QLatin1Char('~')) ? text.mid(1).toInt() : widths.value(text, 6 * int(text.size()));
    };
    metrics.TextAscent = kAscent;
    // The stub returns "~" plus the requested width instead of real text, so the expected labels
    // show the width the layout asked for.
    metrics.ElideMiddle = [](const QString&, int width) { return QStringLiteral("~%1").arg(width); };
    const cNavBarLayout l = cNavBarLayout::Draw(s, barWidth, metrics);

    QCOMPARE(TextLabels(l), labels);
    const qint64 last = l.State.LastRow();
    // The shortened last tab still hits its own row, 2 points into its range.
    QCOMPARE(l.State.TabPressed(RangeStart(l.State, int(last)) + 2), last);
    // In the 90-wide case the minimum label width overflows the bar, so the cap check is skipped.
    if (barWidth > 100) {
        // The path's right cap (drawn after the action button's) ends before the action button,
        // or before the bar's margin.
        const qreal capEnd = Xs(l, "navbar_right_enabled").last() + cNavBarArtwork::Width("navbar_right_enabled");
        // Without the action button, the limit is the bar width less a right margin equal to
        // Start_X.
        const qint64 limit = action ? l.State.Status_Action_Start : barWidth - l.State.Status_Start_X;
        QVERIFY2(capEnd <= limit, qPrintable(QStringLiteral("%1 > %2").arg(capEnd).arg(limit)));
    }
}

// A row hidden by a narrower layout keeps the range of its last drawing, but no press
// may pick it: it is not on screen.
void tst_cNavBarLayout::hiddenRowsAreNotHit()
{
    cNavBarState s = Bar(false, false, true, false);
    QHash<QString, int> widths;
    AddTabs(s, widths, {30, 30, 30, 30, 30, 30});
    // At 600 all six tabs fit, and row 1 is hit at its own start.
    const cNavBarLayout wide = Draw(s, 600, widths);
    QCOMPARE(wide.State.TabPressed(RangeStart(wide.State, 1)), qint64(1));

    // Drawn from the wide pass's state, so rows 0 to 2 still hold their wide ranges when the
    // narrow pass hides them.
    const cNavBarLayout narrow = Draw(wide.State, 192, widths);
    // Row 3 is the condensed row, as in the "deep path keeps its last tabs" case of collapse_data.
    QCOMPARE(narrow.State.CondensedTab, qint64(3));
    QCOMPARE(RangeStart(narrow.State, 1), RangeStart(wide.State, 1)); // kept
    // Scans the whole span the hidden rows covered in the wide layout.
    for (qint64 x = RangeStart(wide.State, 0); x <= RangeStop(wide.State, 2); ++x) {
        QVERIFY(!narrow.State.isTabPressed(0, x));
        QVERIFY(!narrow.State.isTabPressed(1, x));
        QVERIFY(!narrow.State.isTabPressed(2, x));
        QVERIFY(narrow.State.TabPressed(x) == -1 || narrow.State.TabPressed(x) >= 3);
    }
    // Between the "..." and t4 tabs, inside row 0's old range: nothing is hit there now.
    const qint64 gap = RangeStop(narrow.State, 3) + 2;
    QCOMPARE(narrow.State.TabPressed(gap), qint64(-1));
}

// A hidden path area is not laid out: its values stay, and none of its tabs is hit.
void tst_cNavBarLayout::hiddenPathArea()
{
    cNavBarState s = Bar(true, true, true, false);
    QHash<QString, int> widths;
    AddTabs(s, widths, {30, 30});
    const cNavBarLayout shown = Draw(s, 400, widths);
    // A point 3 into row 1's range in the shown layout.
    const qint64 inTab = RangeStart(shown.State, 1) + 3;
    QCOMPARE(shown.State.TabPressed(inTab), qint64(1));

    cNavBarState hidden = shown.State;
    hidden.Status_ShowNavigationBar = false;
    hidden.Status_ShowHeadingButton = false; // would move the path area if it were laid out
    hidden.Status_FirstTabCondensed = true;
    const cNavBarLayout l = Draw(hidden, 400, widths);
    // NavBar_Start and Separator_Home keep their shown values, although without the heading they
    // would move.
    QCOMPARE(l.State.Status_NavBar_Start, shown.State.Status_NavBar_Start);
    QCOMPARE(l.State.Status_Separator_Home, shown.State.Status_Separator_Home);
    QCOMPARE(l.State.Tab, shown.State.Tab);
    // The hidden pass leaves the condensed flag as it was set.
    QVERIFY(l.State.Status_FirstTabCondensed);
    QVERIFY(l.Find("navbar_home_icon_enabled").isEmpty());
    // Row 1's range is unchanged, but a hidden path area reports no hit.
    QCOMPARE(l.State.TabPressed(inTab), qint64(-1));
}

void tst_cNavBarLayout::tabLooks_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("pathEnabled");
    QTest::addColumn<int>("pressedRow"); // -1: none
    QTest::addColumn<bool>("homePressed");
    QTest::addColumn<QStringList>("separators");
    // The slices are runs in painting order: the home segment, then one run per tab.
    QTest::addColumn<QStringList>("slices"); // home segment first
    QTest::addColumn<QString>("rightCap");

    const QString e = "navbar_background_enabled", p = "navbar_background_pressed", d = "navbar_background_disabled";
    // A separator's suffix names its pressed side: tab 1's own separator is pressed on its right,
    // and the separator after tab 1 is pressed on its left.
    QTest::newRow("tab 1 pressed") << true << true << 1 << false
                                   << QStringList{"navbar_separator_enabled", "navbar_separator_pressed_right",
                                                  "navbar_separator_pressed_left"}
                                   << QStringList{e, e, p, e} << "navbar_right_enabled";
    // Pressing the last tab also gives the right cap the pressed look.
    QTest::newRow("last tab pressed") << true << true << 2 << false
                                      << QStringList{"navbar_separator_enabled", "navbar_separator_enabled",
                                                     "navbar_separator_pressed_right"}
                                      << QStringList{e, e, e, p} << "navbar_right_pressed";
    // Home lies left of the first separator, so that separator is pressed on its left.
    QTest::newRow("home pressed") << true << true << -1 << true
                                  << QStringList{"navbar_separator_pressed_left", "navbar_separator_enabled",
                                                 "navbar_separator_enabled"}
                                  << QStringList{p, e, e, e} << "navbar_right_enabled";
    // An inactive window disables every separator, run and cap, and ignores the press on tab 1.
    QTest::newRow("inactive window") << false << true << 1 << false
                                     << QStringList{"navbar_separator_disabled", "navbar_separator_disabled",
                                                    "navbar_separator_disabled"}
                                     << QStringList{d, d, d, d} << "navbar_right_disabled";
    // A disabled path area ignores the home press and draws everything disabled.
    QTest::newRow("path area disabled") << true << false << -1 << true
                                        << QStringList{"navbar_separator_disabled", "navbar_separator_disabled",
                                                       "navbar_separator_disabled"}
                                        << QStringList{d, d, d, d} << "navbar_right_disabled";
}

void tst_cNavBarLayout::tabLooks()
{
    QFETCH(bool, active);
    QFETCH(bool, pathEnabled);
    QFETCH(int, pressedRow);
    QFETCH(bool, homePressed);
    QFETCH(QStringList, separators);
    QFETCH(QStringList, slices);
    QFETCH(QString, rightCap);

    cNavBarState s = Bar(false, false, true, false);
    QHash<QString, int> widths;
    AddTabs(s, widths, {30, 30, 30});
    // The press is tested against the layout that was on screen.
    cNavBarState pressed = Draw(s, 400, widths).State;
    pressed.Status_Active = active;
    pressed.Status_NavigationBarEnabled = pathEnabled;
    pressed.Status_HomeButtonClicked = homePressed;
    if (pressedRow >= 0) {
        pressed.Status_BarClicked = true;
        // Clicks one point inside the chosen tab's start, so it falls in that tab's range only.
        pressed.Status_BarClickedAt = RangeStart(pressed, pressedRow) + 1;
    }
    const cNavBarLayout l = Draw(pressed, 400, widths);
    QCOMPARE(NamesStartingWith(l, "navbar_separator_"), separators);
    QCOMPARE(NamesStartingWith(l, "navbar_background_"), slices);
    QCOMPARE(NamesStartingWith(l, "navbar_right_"), QStringList{rightCap});
    // Labels use the enabled colour only when the window is active and the path area is enabled.
    const QColor text = (active && pathEnabled) ? cNavBarLayout::EnabledTextColor() : cNavBarLayout::DisabledTextColor();
    for (const Item& label : l.Texts())
        QCOMPARE(label.Color, text);
}

void tst_cNavBarLayout::hitTests()
{
    // A default state has no rows, so every point misses.
    cNavBarState s;
    for (qint64 x : {-5, 0, 5})
        QCOMPARE(s.TabPressed(x), qint64(-1)); // no rows

    auto row = [](const QString& start, const QString& stop) {
        QStringList r = cNavBarState::NewRow();
        r[cNavBarState::kRangeStart] = start;
        r[cNavBarState::kRangeStop] = stop;
        return r;
    };
    // The third row holds text that is not a number, to show how such a range is read.
    s.Tab = {row("10", "20"), row("20", "30"), row("abc", "")};
    // Marks rows 0 to 2 as drawn; hit testing only considers rows inside this span.
    s.DrawnTabFirst = 0;
    s.DrawnTabLast = 2;
    QVERIFY(s.isTabPressed(0, 15));
    // Row indexes outside the drawn span are never pressed, whatever the point.
    QVERIFY(!s.isTabPressed(-1, 15));
    QVERIFY(!s.isTabPressed(3, 15));
    QCOMPARE(s.TabPressed(20), qint64(1)); // a shared end goes to the higher row
    // "abc" and "" both read as 0, so row 2 covers exactly x 0.
    QCOMPARE(s.TabPressed(0), qint64(2));  // no number reads as 0
    // 31 is past row 1's stop of 30, and no other row covers it.
    QCOMPARE(s.TabPressed(31), qint64(-1));
    s.DrawnTabFirst = 1; // row 0 is not on screen
    QCOMPARE(s.TabPressed(15), qint64(-1));
}

// Runs without a GUI application; text is measured only through the fake metrics.
QTEST_GUILESS_MAIN(tst_cNavBarLayout)
#include "tst_cNavBarLayout.moc"
