#pragma once

#include "ui/navbar/PathCrumbs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace quobra {

// Everything a navigation bar knows: its flags, the hit zones written by the last
// drawing pass and the tab table. Plain data, so the layout can be computed and tested
// without a widget.
struct cNavBarState
{
    // Columns of a Tab row.
    static constexpr int kColumns = 11;
    static constexpr int kLabel = 0;
    static constexpr int kPath = 1;
    static constexpr int kTag = 2;
    // A tab set by SetPathTabs: where its path ends in CrumbPath, as decimal text.
    static constexpr int kPathEnd = 3;
    static constexpr int kRangeStart = 7;
    static constexpr int kRangeStop = 8;

    // One row per tab, kColumns strings each; columns 7 and 8 hold the tab's hit range as
    // decimal text once a drawing pass has drawn it.
    QList<QStringList> Tab;
    // The path whose crumbs the tabs are (SetPathTabs), and what follows each tab's part of it.
    QString CrumbPath;
    QString CrumbSuffix;

    qint64 Status_Separator_Home = 0;
    bool Status_HomeButtonClicked = false;
    qint64 Status_BarClickedAt = 0;
    bool Status_BarClicked = false;
    qint64 Status_PressedTab = -1;
    qint64 Status_Start_X = 5;
    qint64 Status_Start_Y = 0;
    bool Status_BackButtonClicked = false;
    bool Status_BackButtonEnabled = true;
    bool Status_ForwardButtonClicked = false;
    bool Status_ForwardButtonEnabled = true;
    qint64 Status_NavButtons_Mid = 0;
    qint64 Status_NavBar_Start = 0;
    bool Status_HomeButtonEnabled = true;
    qint64 Status_NavButtons_Stop = 0;
    bool Status_ShowBackForwardButtons = true;
    bool Status_FirstTabCondensed = false;
    bool Status_FirstTabMenuDisplayed = false;
    bool Status_ShowNavigationBar = true;
    bool Status_ShowHeadingButton = true;
    bool Status_HeadingButtonClicked = false;
    qint64 Status_SpaceBetweenButtons = 5;
    qint64 Status_NavButtons_Start = 0;
    bool Status_HeadingEnabled = true;
    qint64 Status_Heading_Start = 0;
    qint64 Status_Heading_Stop = 0;
    qint64 Status_NavBar_RightLimit = 0;
    bool Status_ActionButtonClicked = false;
    qint64 Status_Action_Start = 0;
    qint64 Status_Action_Stop = 0;
    bool Status_ShowActionButton = true;
    bool Status_ActionButtonEnabled = true;
    QColor Status_Background_StartColor = QColor(220, 220, 220);
    QColor Status_Background_EndColor = QColor(149, 148, 149);
    QColor Status_Background_CapColor = QColor(233, 233, 233);
    bool Status_NavigationBarEnabled = true;
    QString Status_HeadingButtonLabel;
    bool Status_Background_CustomColors = false;
    bool Status_Active = false;
    qint64 Status_SystemVersion = 0;
    bool Status_HomeRightButtonClicked = false;

    // Rows drawn by the last drawing pass (-1 when it drew none) and the row that carried
    // its "..." tab (-1 when it drew none). Only those rows are hit: a row that is hidden
    // now may still hold the range of an older, wider layout.
    qint64 DrawnTabFirst = -1;
    qint64 DrawnTabLast = -1;
    qint64 CondensedTab = -1;

    // Index of the last row; -1 when there are none.
    qint64 LastRow() const { return Tab.size() - 1; }
    bool RowDrawn(qint64 row) const { return row >= DrawnTabFirst && row <= DrawnTabLast && row >= 0; }

    // Where a row's tab leads: column 1, or its part of CrumbPath.
    TabPath PathOf(qint64 row) const;

    // Column 7 or 8 read as a number; text that holds no number reads as 0.
    qint64 RangeValue(qint64 row, int column) const;

    // True when row is a tab of the last drawing pass and x lies in its range (both ends
    // included).
    bool isTabPressed(qint64 row, qint64 x) const;
    // The highest row whose range holds x; -1 when none does.
    qint64 TabPressed(qint64 x) const;

    // Clears every flag of the current press.
    void ClearPressFlags();

    static QStringList NewRow();
};

} // namespace quobra
