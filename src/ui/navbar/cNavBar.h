#pragma once

#include "ui/navbar/cNavBarLayout.h"
#include "ui/navbar/cNavBarState.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace quobra {

// The navigation bar above a list: heading button, back/forward pair, path area (home
// icon and one tab per path level, leading tabs collapsed into "..." when they do not
// fit) and action button. Every change of state lays the bar out at once (cNavBarLayout)
// and the mouse handling tests the zones of that layout; clicks come out as signals.
class cNavBar : public QWidget
{
    Q_OBJECT

public:
    // One entry of the hidden-tabs menu, taken when the menu opens.
    struct HiddenTab
    {
        qint64 Row = -1;
        QString Label;
        TabPath Where;
        QString Tag;

        QString Path() const { return Where.Text(); }
    };
    // Shows the entries at globalPos and returns the index of the chosen one, or -1 when
    // the menu was dismissed. Replaceable so that tests need no pop-up.
    using HiddenTabsChooser = std::function<int(const QList<HiddenTab>& entries, const QPoint& globalPos, QWidget* parent)>;

    explicit cNavBar(QWidget* parent = nullptr);

    void Update(bool active);
    void AppendTab(const QString& label, const QString& path);
    void AppendTab(const QString& label);
    void DeleteAllTabs();
    // Replaces the tabs by the crumbs of one path in one change: one Change, one redraw. Each
    // tab keeps its label and where its path ends; the path is built when the tab is chosen.
    void SetPathTabs(const PathCrumbs& crumbs);
    // Throws OutOfBoundsException for a negative index on a bar with tabs; an index past
    // the last row removes the last tab.
    void RemoveTab(qint64 index);
    // Index of the last tab: the number of tabs minus one.
    qint64 Count() const;
    void ShowBackForwardButtons(bool show);
    void EnableForwardButton(bool enable);
    void EnableBackButton(bool enable);
    void ShowNavigationBar(bool show);
    void EnableHeadingButton(bool enable);
    void ShowHeadingButton(bool show, const QString& label);
    // A negative coordinate keeps the old value.
    void Move(qint64 x, qint64 y);
    void SetBackgroundColor(const QColor& start, const QColor& end, const QColor& cap);
    void EnableActionButton(bool enable);
    void EnableNavigationBar(bool enable);
    void ShowActionButton(bool show);
    bool BackButtonEnabled() const;
    bool ForwardButtonEnabled() const;
    // The tag is kept in its text form.
    void AppendTab(const QString& label, const QString& path, const QVariant& tag);

    // A transparent picture of width x height points for the window's scale factor, or
    // a copy of picture enlarged by that factor. Throws NilObjectException without a window.
    static QImage GetImage(const QImage& picture, const QWidget* window);
    static QImage GetImage(int width, int height, const QWidget* window);
    static QImage GetImage(const QImage& picture, qreal scale);
    static QImage GetImage(int width, int height, qreal scale);

    // The bar as last laid out, drawn into a picture for the given scale factor.
    QImage Render(qreal scale) const;

    const cNavBarState& State() const { return m_State; }
    const cNavBarLayout& Layout() const { return m_Layout; }

    void SetHiddenTabsChooser(HiddenTabsChooser chooser);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // count: Count() after the change of the tab list.
    void Change(qint64 count);
    // A tab was chosen: fromClick is true for a release over a tab, false for a choice in
    // the hidden-tabs menu.
    void Action(qint64 index, const QString& label, const QString& path, const QVariant& tag, bool fromClick);
    // Once, when the bar is first shown, before its first layout; configure the bar here.
    void Open();
    void Back();
    void Forward();
    void Home();
    void HeadingButton();
    void ActionMenu();
    // Contextual click on the home icon.
    void HomeMenu();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Opening();
    void Draw();
    void ShowHiddenTabsMenu(qint64 x, const QPoint& globalPos);
    void Paint(QPainter& painter, qreal scale) const;
    bool IsDark() const;

    int GetTextWidthinPixels(const QString& text, const QString& fontName, int size) const;
    bool isTabPressed(qint64 row, qint64 x) const { return m_State.isTabPressed(row, x); }
    qint64 TabPressed(qint64 x) const { return m_State.TabPressed(x); }
    static QFont BarFont(const QString& fontName, int size);
    static int DefaultChooser(const QList<HiddenTab>& entries, const QPoint& globalPos, QWidget* parent);

    cNavBarState m_State;
    cNavBarLayout m_Layout;
    HiddenTabsChooser m_Chooser;
    bool m_Opened = false;
    // Move gave the pictures' top edge; the opening keeps it.
    bool m_StartYMoved = false;
    // The current press was taken by the bar; only then does its release count.
    bool m_PressHandled = false;
};

} // namespace quobra
