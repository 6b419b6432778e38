/*
 * Lays out the navigation bar for one bar width as a flat list of items (single pictures, runs of
 * slices and text) without painting anything. Draw copies the state, pads its tab rows, and runs
 * one Pass. The pass places the action button at the right end first, so that the path area knows
 * where to stop, then places the heading button, the back and forward pair and the path area from
 * left to right. While placing, the pass writes spans and tab bookkeeping into the copied state
 * and reads tab ranges from it to decide which tabs show as pressed. Picture sizes come from
 * cNavBarArtwork; text widths and eliding come from the caller's Metrics.
 */
#include "ui/navbar/cNavBarLayout.h"

#include "ui/navbar/cNavBarArtwork.h"

#include <algorithm>

namespace quobra {

namespace {

using Item = cNavBarLayout::Item;

// Local to the layout and separate from the artwork's own Look; here it only chooses the name
// suffix through Suffix.
enum class Look { Pressed, Enabled, Disabled };

QString Suffix(Look look)
{
    switch (look) {
    case Look::Pressed: return QStringLiteral("pressed");
    case Look::Enabled: return QStringLiteral("enabled");
    case Look::Disabled: return QStringLiteral("disabled");
    }
    return QString();
}

// Both forward to the artwork table, so a misspelt name throws NilObjectException.
int W(const QString& name)
{
    return cNavBarArtwork::Width(name);
}

int H(const QString& name)
{
    return cNavBarArtwork::Height(name);
}

// One layout run over a borrowed state and item list. Each Draw method appends items and stores
// its start and stop positions in s. It holds references only, so it lives only inside Draw.
class Pass
{
public:
    Pass(cNavBarState& state, QList<Item>& items, int width, const cNavBarLayout::Metrics& metrics)
        : s(state), items(items), barWidth(width), m(metrics)
    {
    }

    void Run()
    {
        qint64 x = s.Status_Start_X;
        // RightLimit starts at Start_X, so without an action button the path area stops the same
        // margin from the right edge as the bar starts from the left.
        s.Status_NavBar_RightLimit = s.Status_Start_X;
        if (s.Status_ShowHeadingButton)
            x += DrawButton(x, s.Status_HeadingButtonLabel) + s.Status_SpaceBetweenButtons;
        if (s.Status_ShowBackForwardButtons)
            x += DrawNavButtons(x) + s.Status_SpaceBetweenButtons;
        // This runs before DrawNavBar, which reads RightLimit to measure its room. RightLimit
        // becomes the button width plus the gap plus Start_X, counted from the right edge.
        if (s.Status_ShowActionButton) {
            const qint64 w = DrawActionButton(-1);
            s.Status_NavBar_RightLimit = w + s.Status_SpaceBetweenButtons + s.Status_Start_X;
        }
        if (s.Status_ShowNavigationBar) {
            DrawNavBar(x);
        } else {
            // Nothing of the path area is on screen, so no tab can be hit.
            s.DrawnTabFirst = s.DrawnTabLast = s.CondensedTab = -1;
        }
    }

private:
    qreal Top() const { return qreal(s.Status_Start_Y); }

    // Icons, arrows: top edge at y + 1.5 + height / 2, unrounded.
    qreal IconTop(const QString& name) const { return Top() + 1.5 + H(name) / 2.0; }

    // Half the cap height plus a third of the ascent; e.g. an ascent of 12 gives Top + 10.5 + 4 =
    // Top + 14.5.
    qreal Baseline(const QString& capName) const { return Top() + H(capName) / 2.0 + m.TextAscent / 3.0; }

    // Without a measuring function every text counts as 0 wide, so labels get only their fixed
    // margins.
    int TextWidth(const QString& text) const { return m.TextWidth ? m.TextWidth(text) : 0; }

    // Items keep the order they are appended in. A picture's Y is its top edge; a text's Y is its
    // baseline.
    void Picture(const QString& name, qreal x, qreal y)
    {
        Item item;
        item.Kind = Item::Type::Picture;
        item.Name = name;
        item.X = x;
        item.Y = y;
        items.append(item);
    }

    void Picture(const QString& name, qreal x) { Picture(name, x, Top()); }

    // One item stands for count adjacent copies; a count of zero or less adds nothing.
    void Slices(const QString& name, qreal x, qint64 count)
    {
        if (count <= 0)
            return;
        Item item;
        item.Kind = Item::Type::Slices;
        item.Name = name;
        item.X = x;
        item.Y = Top();
        item.Count = int(count);
        items.append(item);
    }

    void Text(const QString& text, qreal x, qreal baseline, const QColor& color)
    {
        Item item;
        item.Kind = Item::Type::Text;
        item.Name = text;
        item.X = x;
        item.Y = baseline;
        item.Color = color;
        items.append(item);
    }

    // Heading button: label form for a label, icon form (favourites) without one.
    qint64 DrawButton(qint64 x, const QString& label)
    {
        const bool labelForm = !label.isEmpty();
        const qint64 tw = labelForm ? TextWidth(label) : 0;
        const qint64 margin = labelForm ? 20 : 4;
        // Pressed only when clicked while both enabled and active; disabled when either of those
        // is off.
        const bool enabled = s.Status_HeadingEnabled && s.Status_Active;
        const Look look = (s.Status_HeadingButtonClicked && enabled) ? Look::Pressed
                          : enabled                                   ? Look::Enabled
                                                                      : Look::Disabled;
        const QString sfx = Suffix(look);
        const qint64 L = W(QStringLiteral("navbar_left_") + sfx);
        const qint64 R = W(QStringLiteral("navbar_right_") + sfx);
        // Reported widths and icon offsets use the enabled and pressed pictures whatever the
        // current look; in the artwork all caps are 5 wide.
        const qint64 Le = W(QStringLiteral("navbar_left_enabled"));
        const qint64 Lp = W(QStringLiteral("navbar_left_pressed"));
        const qint64 Re = W(QStringLiteral("navbar_right_enabled"));

        Picture(QStringLiteral("navbar_left_") + sfx, x);
        qint64 width = 0;
        if (labelForm) {
            // n slices start at x + L, so the right cap at x + n + R follows the last slice
            // column. E.g. a 40-wide label gives n = 40 + 20 - 5 + 1 = 56, a right cap at x + 61,
            // width 5 + 61 + 5 - 1 = 70 and text at x + 15.
            const qint64 n = std::max<qint64>(0, tw + margin - R + 1);
            Slices(QStringLiteral("navbar_background_") + sfx, x + L, n);
            Picture(QStringLiteral("navbar_right_") + sfx, x + n + R);
            width = Le + (n + R) + Re - 1;
            // The label colour follows Status_HeadingEnabled alone, not Status_Active.
            const QColor color = s.Status_HeadingEnabled ? cNavBarLayout::EnabledTextColor()
                                                         : cNavBarLayout::DisabledTextColor();
            Text(label, x + (width - tw) / 2, Baseline(QStringLiteral("navbar_left_enabled")), color);
        } else {
            const QString favorites = QStringLiteral("navbar_favorites_icon_enabled");
            const qint64 F = W(favorites);
            // With the 16-wide star: 21 slices, the icon at x + 9, the right cap at x + 26 and a
            // width of 5 + 16 + 4 + 5 + 1 = 31.
            Slices(QStringLiteral("navbar_background_") + sfx, x + L, F + 5);
            // There is no pressed icon, so a pressed button keeps the enabled one.
            const QString icon = look == Look::Disabled ? QStringLiteral("navbar_favorites_icon_disabled") : favorites;
            Picture(icon, x + Lp + 4, IconTop(icon));
            Picture(QStringLiteral("navbar_right_") + sfx, x + Lp + F + 5);
            width = Le + F + 4 + Re + 1;
        }
        // Records the span x to x + width in the state for later lookups.
        s.Status_Heading_Start = x;
        s.Status_Heading_Stop = x + width;
        return width;
    }

    // Back and forward pair: fixed offsets from x; picture widths only size the hit zones.
    qint64 DrawNavButtons(qint64 x)
    {
        // Only these three widths reach the returned width and the stored spans; all drawing
        // offsets below are fixed.
        const qint64 BL = W(QStringLiteral("navbtn_border_left_enabled"));
        const qint64 S = W(QStringLiteral("navbtn_separator_enabled"));
        const qint64 BR = W(QStringLiteral("navbtn_border_right_enabled"));

        // An active window shows the back half enabled even when the button is disabled; only its
        // arrow then turns grey.
        const Look back = (s.Status_BackButtonClicked && s.Status_BackButtonEnabled && s.Status_Active) ? Look::Pressed
                          : s.Status_Active                                                          ? Look::Enabled
                                                                                                     : Look::Disabled;
        // A pressed forward half shows pressed also while the window is inactive.
        const Look forward = (s.Status_ForwardButtonClicked && s.Status_ForwardButtonEnabled) ? Look::Pressed
                             : s.Status_Active                                              ? Look::Enabled
                                                                                            : Look::Disabled;

        const QString backSfx = Suffix(back);
        Picture(QStringLiteral("navbtn_border_left_") + backSfx, x);
        Slices(QStringLiteral("navbtn_background_") + backSfx, x + 5, 20);
        // The divider column at x + 25 is drawn with the back half. A pressed forward half adds
        // pressed_right at the same spot later in the item list.
        Picture(back == Look::Pressed ? QStringLiteral("navbtn_separator_pressed_left")
                                      : QStringLiteral("navbtn_separator_") + backSfx,
                x + 25);
        // A half can show pressed only when its button is enabled, so both cases here pick the
        // enabled arrow.
        const QString backArrow = (back == Look::Pressed || (back == Look::Enabled && s.Status_BackButtonEnabled))
                                      ? QStringLiteral("navbtn_back_enabled")
                                      : QStringLiteral("navbtn_back_disabled");
        Picture(backArrow, x + 7, IconTop(backArrow));

        const QString fwdSfx = Suffix(forward);
        if (forward == Look::Pressed)
            Picture(QStringLiteral("navbtn_separator_pressed_right"), x + 25);
        Slices(QStringLiteral("navbtn_background_") + fwdSfx, x + 26, 20);
        Picture(QStringLiteral("navbtn_border_right_") + fwdSfx, x + 46);
        const QString fwdArrow = (forward == Look::Pressed || (forward == Look::Enabled && s.Status_ForwardButtonEnabled))
                                     ? QStringLiteral("navbtn_forward_enabled")
                                     : QStringLiteral("navbtn_forward_disabled");
        Picture(fwdArrow, x + 32, IconTop(fwdArrow));

        s.Status_NavButtons_Start = x;
        // With S = 1, S / 2 is 0, so the midpoint is x + 24. The stop is x + 51, matching the
        // returned 5 + 20 + 1 + 20 + 5 = 51.
        s.Status_NavButtons_Mid = x + 24 + S / 2;
        s.Status_NavButtons_Stop = x + 46 + BR;
        return BL + 20 + S + 20 + BR;
    }

    // Action button; x = -1 places it at the right end of the bar.
    qint64 DrawActionButton(qint64 x)
    {
        const qint64 Le = W(QStringLiteral("navbar_left_enabled"));
        const qint64 Lp = W(QStringLiteral("navbar_left_pressed"));
        const qint64 Re = W(QStringLiteral("navbar_right_enabled"));
        const QString actionIcon = QStringLiteral("navbar_action_icon_enabled");
        const qint64 A = W(actionIcon);
        // 31 points with the artwork's widths. With x = -1, a bar 400 wide and Start_X 8, the
        // button spans 360 to 391.
        const qint64 width = Le + A + 4 + Re + 1;
        if (x == -1)
            x = barWidth - width - s.Status_Start_X - 1;
        s.Status_Action_Start = x;
        s.Status_Action_Stop = x + width;

        const bool enabled = s.Status_ActionButtonEnabled && s.Status_Active;
        const Look look = (s.Status_ActionButtonClicked && enabled) ? Look::Pressed
                          : enabled                                  ? Look::Enabled
                                                                     : Look::Disabled;
        const QString sfx = Suffix(look);
        const qint64 L = W(QStringLiteral("navbar_left_") + sfx);
        Picture(QStringLiteral("navbar_left_") + sfx, x);
        Slices(QStringLiteral("navbar_background_") + sfx, x + L, A + 5);
        const QString icon = look == Look::Disabled ? QStringLiteral("navbar_action_icon_disabled") : actionIcon;
        Picture(icon, x + Lp + 4, IconTop(icon));
        Picture(QStringLiteral("navbar_right_") + sfx, x + Lp + A + 5);
        return width;
    }

    // Home segment and path tabs; leading tabs that do not fit collapse into one "..." tab.
    void DrawNavBar(qint64 x0)
    {
        s.Status_NavBar_Start = x0;
        const bool enabled = s.Status_NavigationBarEnabled && s.Status_Active;
        const bool hasTabs = !s.Tab.isEmpty();
        Look home;
        // Without tabs a click shows the home segment pressed even when it is disabled; with tabs,
        // disabled wins over the click.
        if (!hasTabs)
            home = s.Status_HomeButtonClicked ? Look::Pressed : enabled ? Look::Enabled : Look::Disabled;
        else
            home = !enabled ? Look::Disabled : s.Status_HomeButtonClicked ? Look::Pressed : Look::Enabled;

        const QString homeSfx = Suffix(home);
        Picture(QStringLiteral("navbar_left_") + homeSfx, x0);
        // The cap is at x0, 22 slices run to x0 + 26 and the icon sits at x0 + 10. With tabs, the
        // first tab's chevron takes the place of the right cap at x0 + 27.
        Slices(QStringLiteral("navbar_background_") + homeSfx, x0 + 5, 22);
        const QString homeIcon = home == Look::Disabled ? QStringLiteral("navbar_home_icon_disabled")
                                                        : QStringLiteral("navbar_home_icon_enabled");
        Picture(homeIcon, x0 + 10, IconTop(homeIcon));
        if (!hasTabs)
            Picture(QStringLiteral("navbar_right_") + homeSfx, x0 + 27);

        const QString rightEnabled = QStringLiteral("navbar_right_enabled");
        const qint64 Re = W(rightEnabled);
        // x0 + 32 is the end of the home segment including a cap's width; the collapse budget and
        // the home test below use it.
        s.Status_Separator_Home = x0 + 27 + Re;
        if (!hasTabs) {
            s.DrawnTabFirst = s.DrawnTabLast = s.CondensedTab = -1;
            return;
        }

        // Collapse rule: each tab is budgeted at its label width + 20, with room for a
        // "..." tab always reserved; the last tab is always shown.
        const qint64 last = s.LastRow();
        // Room from the home segment's end to the right limit; e.g. a bar 400 wide, the home end
        // at 50 and a limit of 47 give 303.
        const qint64 available = barWidth - s.Status_Separator_Home - s.Status_NavBar_RightLimit;
        // Starts with the right cap and the budget of the "..." tab. E.g. with available 300, a
        // cap of 5 and "..." 15 wide, total starts at 40. Labels 80 and 60 from the end bring it
        // to 140 and 220, and both fit. A 70 before them reaches 310, so the loop stops and that
        // tab becomes "...".
        qint64 total = Re + TextWidth(cNavBarLayout::CondensedLabel()) + 20;
        qint64 first = last;
        for (qint64 k = last; k >= 0; --k) {
            total += TextWidth(s.Tab.at(k).value(cNavBarState::kLabel)) + 20;
            // The total only grows: once past what fits, no earlier tab fits either.
            if (total >= available)
                break;
            first = k;
        }

        s.Status_FirstTabCondensed = false;
        // Includes the slot before first, which is drawn as "..." when first > 0. Tabs before it
        // get no items, and their range columns are not written.
        const qint64 passFirst = std::max<qint64>(first - 1, 0);
        // The labels that still overrun the action button are shortened, the longest first.
        QList<qint64> widths;
        for (qint64 i = passFirst; i <= last; ++i)
            widths.append(first > 0 && i == first - 1 ? TextWidth(cNavBarLayout::CondensedLabel())
                                                      : TextWidth(s.Tab.at(i).value(cNavBarState::kLabel)));
        // Each drawn tab advances by its label width plus 25 (a 4-point gap plus 21 around the
        // label). What is left between x0 + 23 and the right limit, less the final cap, is room
        // for the labels themselves.
        const qint64 labelRoom = barWidth - s.Status_NavBar_RightLimit - (x0 + 23) - Re - 25 * widths.size();
        const qint64 cap = LabelCap(widths, labelRoom);
        const QColor textColor = enabled ? cNavBarLayout::EnabledTextColor() : cNavBarLayout::DisabledTextColor();
        const qreal baseline = Baseline(rightEnabled);
        qint64 x = x0 + 23;
        for (qint64 i = passFirst; i <= last; ++i) {
            QString label;
            if (first > 0 && i == first - 1) {
                label = cNavBarLayout::CondensedLabel();
                s.Status_FirstTabCondensed = true;
            } else {
                label = s.Tab.at(i).value(cNavBarState::kLabel);
            }
            // Only when a cap applies and an elide function exists; the width used below is
            // measured again from the shortened label.
            if (cap >= 0 && m.ElideMiddle && TextWidth(label) > cap)
                label = m.ElideMiddle(label, int(cap));
            const qint64 w = TextWidth(label);
            // Against the layout that was pressed: the previous pass's range of this row.
            const bool pressed = s.Status_BarClicked && s.isTabPressed(i, s.Status_BarClickedAt);
            x += 4;
            // The first drawn tab gets L = x0 + 27, where the home segment's right cap would sit,
            // so its chevron closes the home segment. Every later tab starts at least 25 further
            // on, so only the first can be at or before Status_Separator_Home (x0 + 32) in the
            // home test.
            const qint64 L = x;
            // The left neighbour is the tab drawn just before (its range was written in this
            // pass) or, for the first drawn tab, the home segment.
            const bool leftPressed =
                (i > passFirst && s.Status_BarClicked && s.RangeValue(i - 1, cNavBarState::kRangeStart) <= s.Status_BarClickedAt
                 && s.Status_BarClickedAt <= s.RangeValue(i - 1, cNavBarState::kRangeStop))
                || (s.Status_HomeButtonClicked && L <= s.Status_Separator_Home);

            QString slices, separator, rightCap;
            // Disabled overrides pressed. A pressed tab uses pressed_right, whose left area stays
            // enabled; an unpressed tab after a pressed neighbour uses pressed_left.
            if (!enabled) {
                slices = QStringLiteral("navbar_background_disabled");
                separator = QStringLiteral("navbar_separator_disabled");
                rightCap = QStringLiteral("navbar_right_disabled");
            } else if (pressed) {
                slices = QStringLiteral("navbar_background_pressed");
                separator = QStringLiteral("navbar_separator_pressed_right");
                rightCap = QStringLiteral("navbar_right_pressed");
            } else {
                slices = QStringLiteral("navbar_background_enabled");
                separator = leftPressed ? QStringLiteral("navbar_separator_pressed_left")
                                        : QStringLiteral("navbar_separator_enabled");
                rightCap = rightEnabled;
            }
            // w + 21 slice columns from L, with the 10-wide chevron over their start and the text
            // 19 points in. Only the last tab gets a right cap, right after its slices.
            Slices(slices, L, w + 21);
            Picture(separator, L);
            if (i == last)
                Picture(rightCap, L + w + 21);
            Text(label, L + 19, baseline, textColor);

            QStringList& row = s.Tab[i];
            // Stored as text in the padded columns; e.g. L = 100 and w = 60 give 110 to 190. The
            // next tab's left-neighbour test reads these.
            row[cNavBarState::kRangeStart] = QString::number(L + 10);
            row[cNavBarState::kRangeStop] = QString::number(L + w + 30);
            x = L + w + 21;
        }
        s.DrawnTabFirst = passFirst;
        s.DrawnTabLast = last;
        // -1 when no tab is condensed.
        s.CondensedTab = first > 0 ? first - 1 : -1;
    }

    // The widest a label may be so that all of them fit in room: labels wider than that are
    // shortened to it, narrower ones stay; -1 when they fit as they are. Never below the width of
    // a few letters, so a label keeps its ends.
    qint64 LabelCap(QList<qint64> widths, qint64 room) const
    {
        // widths is a copy, so the sort below leaves the caller's list unchanged.
        qint64 total = 0;
        for (qint64 w : std::as_const(widths))
            total += w;
        if (total <= room)
            return -1;
        const qint64 least = TextWidth(QStringLiteral("W\u2026W"));
        std::sort(widths.begin(), widths.end());
        // Levelled from the widest down: the first cap at which the labels below it and the
        // capped ones above fit.
        qint64 below = total;
        // Works from the widest label down. E.g. widths 30, 60, 100 in a room of 120: n = 3 gives
        // (120 - 90) / 1 = 30, which is below 60, so the loop goes on. n = 2 gives (120 - 30) / 2
        // = 45, which is at least 30, so the cap is 45, and 30 + 45 + 45 = 120.
        for (qsizetype n = widths.size(); n > 0; --n) {
            below -= widths.at(n - 1);
            const qsizetype capped = widths.size() - n + 1;
            const qint64 cap = (room - below) / capped;
            if (n == 1 || cap >= widths.at(n - 2))
                return std::max(cap, least);
        }
        return least;
    }

    cNavBarState& s;
    QList<Item>& items;
    const qint64 barWidth;
    const cNavBarLayout::Metrics& m;
};

} // namespace

cNavBarLayout cNavBarLayout::Draw(const cNavBarState& state, int width, const Metrics& metrics)
{
    cNavBarLayout layout;
    // The caller's state stays untouched; the pass writes only to this copy.
    layout.State = state;
    // Pads every row to kColumns so the pass can assign the range columns by index.
    for (QStringList& row : layout.State.Tab) {
        while (row.size() < cNavBarState::kColumns)
            row.append(QString());
    }
    Pass(layout.State, layout.Items, width, metrics).Run();
    return layout;
}

// Matches on Name, which for text items is the label, so a text whose label equals the name is
// returned too.
QList<cNavBarLayout::Item> cNavBarLayout::Find(const QString& name) const
{
    QList<Item> found;
    for (const Item& item : Items) {
        if (item.Name == name)
            found.append(item);
    }
    return found;
}

QList<cNavBarLayout::Item> cNavBarLayout::Texts() const
{
    QList<Item> found;
    for (const Item& item : Items) {
        if (item.Kind == Item::Type::Text)
            found.append(item);
    }
    return found;
}

} // namespace quobra
