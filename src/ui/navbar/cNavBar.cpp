/*
 * A widget that keeps all of the bar's data in a cNavBarState, lays that state out through
 * cNavBarLayout::Draw whenever it changes, and paints the resulting item list. Every setter writes
 * the state and then calls Draw. Draw does nothing until the first show runs Opening, which fills
 * in the defaults, emits Open and lays the bar out. A mouse press sets flags in the state from the
 * zones of the last layout and redraws the bar pressed. The release emits at most one signal
 * chosen from those flags and then clears them. Each emission is guarded by a QPointer, because a
 * receiver may delete the bar.
 */
#include "ui/navbar/cNavBar.h"

#include "platform/Exceptions.h"
#include "ui/navbar/cNavBarArtwork.h"
#include "util/kyToolbox_System.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QtMath>

namespace quobra {

cNavBar::cNavBar(QWidget* parent) : QWidget(parent)
{
    // The width stretches; the height stays at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// ---- Opening and drawing ----------------------------------------------------------

void cNavBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs once in the widget's life; later hide and show cycles do not reopen the bar.
    if (!m_Opened) {
        m_Opened = true;
        Opening();
    }
}

void cNavBar::Opening()
{
    m_State.Status_SystemVersion = kyToolbox::System_GetOSVersionInt();
    // The other defaults (margin 5, gap 5, everything shown and enabled, the three colours)
    // are the state's own from construction. The bar opens when it is first shown, which
    // for a bar on a page not yet shown is after its window has set it up: what the window
    // set then (buttons disabled, a position) stays.
    if (!m_StartYMoved)
        m_State.Status_Start_Y = (height() - cNavBarArtwork::Height(QStringLiteral("navbar_left_enabled"))) / 2;
    // Status_Active stays false: the bar looks inactive until the owner's first Update(true).
    QPointer<cNavBar> self(this);
    // A receiver of Open may delete the bar, so the layout runs only if it still exists.
    Q_EMIT Open();
    if (self)
        Draw();
}

void cNavBar::Draw()
{
    // Nothing is laid out before the bar opens; the opening lays it out.
    if (!m_Opened)
        return;
    // Text measurement is passed as callbacks, so the layout code needs no widget. "System" means
    // the application font at its own size.
    cNavBarLayout::Metrics metrics;
    metrics.TextWidth = [this](const QString& text) {
        return GetTextWidthinPixels(text, QStringLiteral("System"), 0);
    };
    const QFontMetricsF font(BarFont(QStringLiteral("System"), 0));
    metrics.TextAscent = font.ascent();
    // The lambda captures the metrics by value, so the callback stays usable after Draw returns.
    metrics.ElideMiddle = [font](const QString& text, int width) {
        return font.elidedText(text, Qt::ElideMiddle, width);
    };
    m_Layout = cNavBarLayout::Draw(m_State, width(), metrics);
    // The state becomes the one the layout returns; the mouse handlers read their zone bounds from
    // it.
    m_State = m_Layout.State;
    update();
}

void cNavBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The action button and the collapse of the tabs depend on the width.
    Draw();
}

void cNavBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A font change alters text widths and so needs a new layout; a palette change only switches
    // the artwork colours, so a repaint is enough.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        Draw();
    else if (event->type() == QEvent::PaletteChange)
        update();
}

void cNavBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The painting follows the screen's pixel ratio, so the artwork is drawn at the resolution it
    // has there.
    Paint(painter, devicePixelRatioF());
}

QImage cNavBar::Render(qreal scale) const
{
    // Uses the same paint path as the screen, so the picture matches what is shown.
    QImage image = GetImage(width(), height(), scale);
    QPainter painter(&image);
    Paint(painter, scale);
    return image;
}

void cNavBar::Paint(QPainter& painter, qreal scale) const
{
    // Decided at each paint: the window background counts as dark when its lightness on Qt's 0–255
    // scale is below 128.
    const bool dark = IsDark();
    painter.setFont(BarFont(QStringLiteral("System"), 0));
    for (const cNavBarLayout::Item& item : m_Layout.Items) {
        switch (item.Kind) {
        case cNavBarLayout::Item::Type::Picture:
            painter.drawImage(QPointF(item.X, item.Y), cNavBarArtwork::Picture(item.Name, scale, dark));
            break;
        // A one-column slice is drawn Count times, one point to the right each time, to stretch a
        // background across the bar.
        case cNavBarLayout::Item::Type::Slices: {
            const QImage slice = cNavBarArtwork::Picture(item.Name, scale, dark);
            for (int column = 0; column < item.Count; ++column)
                painter.drawImage(QPointF(item.X + column, item.Y), slice);
            break;
        }
        case cNavBarLayout::Item::Type::Text:
            painter.setPen(cNavBarArtwork::TextColor(item.Color, dark));
            // Qt places this point on the text's baseline, which is why the layout is given the
            // ascent.
            painter.drawText(QPointF(item.X, item.Y), item.Name);
            break;
        }
    }
}

bool cNavBar::IsDark() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

QImage cNavBar::GetImage(int width, int height, qreal scale)
{
    // Pixel size is points times scale, truncated, and never negative. For example, 100×30 points
    // at scale 2 gives 200×60 pixels with a pixel ratio of 2, so painting is still done in points.
    QImage image(qMax(0, int(width * scale)), qMax(0, int(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // This is 72 dots per inch times the scale, in dots per metre. At scale 2 the value is 144 /
    // 0.0254 ≈ 5669; the product is truncated to an integer before the division.
    const int dpm = qRound(int(72 * scale) / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are not initialised, so the image is filled to make it transparent.
    image.fill(Qt::transparent);
    return image;
}

QImage cNavBar::GetImage(const QImage& picture, qreal scale)
{
    const qreal pictureScale = picture.devicePixelRatio();
    // The picture's size in points is its pixel size over its own ratio. For example, a 48×48
    // picture at ratio 2 is 24×24 points, so at scale 3 the new image is 72×72 pixels; drawImage
    // honours the ratio and fills it.
    QImage image = GetImage(int(picture.width() / pictureScale), int(picture.height() / pictureScale), scale);
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), picture);
    return image;
}

QImage cNavBar::GetImage(int width, int height, const QWidget* window)
{
    // Throws before the window is used.
    RequireObject(window, "window");
    return GetImage(width, height, window->devicePixelRatioF());
}

QImage cNavBar::GetImage(const QImage& picture, const QWidget* window)
{
    RequireObject(window, "window");
    return GetImage(picture, window->devicePixelRatioF());
}

QFont cNavBar::BarFont(const QString& fontName, int size)
{
    QFont font = QApplication::font();
    // An empty name or "System" in any case keeps the application font's family; a size of 0 keeps
    // its size.
    if (!fontName.isEmpty() && fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
        font.setFamily(fontName);
    if (size > 0)
        font.setPointSize(size);
    // A pixel size measures and draws alike on the screen and in pictures of any resolution.
    font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

int cNavBar::GetTextWidthinPixels(const QString& text, const QString& fontName, int size) const
{
    // Fractional widths are truncated.
    return int(QFontMetricsF(BarFont(fontName, size)).horizontalAdvance(text));
}

QSize cNavBar::sizeHint() const
{
    // The preferred height leaves 16 points above the artwork's height; the minimum is the
    // artwork's height alone.
    return QSize(300, cNavBarArtwork::Height(QStringLiteral("navbar_left_enabled")) + 16);
}

QSize cNavBar::minimumSizeHint() const
{
    return QSize(0, cNavBarArtwork::Height(QStringLiteral("navbar_left_enabled")));
}

// ---- Operations ---------------------------------------------------------------------

void cNavBar::Update(bool active)
{
    // Sets the active look and lays the bar out again. The mouse handlers call it so that pressed
    // elements show at once.
    m_State.Status_Active = active;
    Draw();
}

void cNavBar::AppendTab(const QString& label, const QString& path, const QVariant& tag)
{
    QStringList row = cNavBarState::NewRow();
    row[cNavBarState::kLabel] = label;
    row[cNavBarState::kPath] = path;
    // The tag is kept as text, so a value that does not convert to a string is stored empty.
    row[cNavBarState::kTag] = tag.toString();
    m_State.Tab.append(row);
    QPointer<cNavBar> self(this);
    // Emits the last index, not the tab count: after the first tab is appended, the value is 0.
    Q_EMIT Change(Count());
    if (self)
        Draw();
}

void cNavBar::AppendTab(const QString& label, const QString& path)
{
    AppendTab(label, path, QVariant(QString()));
}

void cNavBar::AppendTab(const QString& label)
{
    AppendTab(label, QString(), QVariant(QString()));
}

void cNavBar::DeleteAllTabs()
{
    m_State.Tab.clear();
    // The shared crumb path and suffix are dropped together with the tabs that point into them.
    m_State.CrumbPath.clear();
    m_State.CrumbSuffix.clear();
    QPointer<cNavBar> self(this);
    Q_EMIT Change(-1);
    if (self)
        Draw();
}

void cNavBar::SetPathTabs(const PathCrumbs& crumbs)
{
    m_State.Tab.clear();
    m_State.Tab.reserve(crumbs.Crumbs.size());
    m_State.CrumbPath = crumbs.Path;
    m_State.CrumbSuffix = crumbs.Suffix;
    for (const PathCrumbs::Crumb& crumb : crumbs.Crumbs) {
        QStringList row = cNavBarState::NewRow();
        row[cNavBarState::kLabel] = crumb.Label;
        // Each row holds only its end offset, written as text.
        row[cNavBarState::kPathEnd] = QString::number(crumb.End);
        m_State.Tab.append(row);
    }
    QPointer<cNavBar> self(this);
    Q_EMIT Change(Count());
    if (self)
        Draw();
}

void cNavBar::RemoveTab(qint64 index)
{
    // A negative index throws whether or not the bar has tabs. An empty bar otherwise only emits
    // Change and redraws.
    if (index < 0)
        throw OutOfBoundsException(QStringLiteral("tab %1").arg(index));
    if (!m_State.Tab.isEmpty()) {
        // Past the last row this drops the last tab.
        m_State.Tab.removeAt(qMin<qint64>(index, m_State.LastRow()));
    }
    QPointer<cNavBar> self(this);
    Q_EMIT Change(Count());
    if (self)
        Draw();
}

qint64 cNavBar::Count() const
{
    return m_State.LastRow();
}

void cNavBar::ShowBackForwardButtons(bool show)
{
    m_State.Status_ShowBackForwardButtons = show;
    Draw();
}

void cNavBar::EnableForwardButton(bool enable)
{
    m_State.Status_ForwardButtonEnabled = enable;
    Draw();
}

void cNavBar::EnableBackButton(bool enable)
{
    m_State.Status_BackButtonEnabled = enable;
    Draw();
}

void cNavBar::ShowNavigationBar(bool show)
{
    m_State.Status_ShowNavigationBar = show;
    Draw();
}

void cNavBar::EnableHeadingButton(bool enable)
{
    m_State.Status_HeadingEnabled = enable;
    Draw();
}

void cNavBar::ShowHeadingButton(bool show, const QString& label)
{
    m_State.Status_ShowHeadingButton = show;
    m_State.Status_HeadingButtonLabel = label;
    Draw();
}

void cNavBar::Move(qint64 x, qint64 y)
{
    if (x >= 0)
        m_State.Status_Start_X = x;
    if (y >= 0) {
        m_State.Status_Start_Y = y;
        // Marked so that an Opening that runs later does not recentre the artwork.
        m_StartYMoved = true;
    }
    Draw();
}

void cNavBar::SetBackgroundColor(const QColor& start, const QColor& end, const QColor& cap)
{
    m_State.Status_Background_StartColor = start;
    m_State.Status_Background_EndColor = end;
    m_State.Status_Background_CapColor = cap;
    // Marks the colours as set, distinct from the defaults the state holds from construction.
    m_State.Status_Background_CustomColors = true;
    Draw();
}

void cNavBar::EnableActionButton(bool enable)
{
    m_State.Status_ActionButtonEnabled = enable;
    Draw();
}

void cNavBar::EnableNavigationBar(bool enable)
{
    m_State.Status_NavigationBarEnabled = enable;
    Draw();
}

void cNavBar::ShowActionButton(bool show)
{
    m_State.Status_ShowActionButton = show;
    Draw();
}

bool cNavBar::BackButtonEnabled() const
{
    return m_State.Status_BackButtonEnabled;
}

bool cNavBar::ForwardButtonEnabled() const
{
    return m_State.Status_ForwardButtonEnabled;
}

void cNavBar::SetHiddenTabsChooser(HiddenTabsChooser chooser)
{
    m_Chooser = std::move(chooser);
}

// ---- Mouse --------------------------------------------------------------------------

void cNavBar::mousePressEvent(QMouseEvent* event)
{
    // The position is floored so that it matches the integer zone bounds; for example, 12.7
    // becomes 12.
    const qint64 x = qFloor(event->position().x());
    if (x < m_State.Status_Start_X) {
        // Not ours: no flag, no redraw, and its release raises nothing.
        m_PressHandled = false;
        event->ignore();
        return;
    }
    m_PressHandled = true;
    // A press whose release never reached the bar (the hidden-tabs menu takes the mouse)
    // must not leave its flags to this one.
    m_State.ClearPressFlags();

    cNavBarState& s = m_State;
    const bool contextual = event->button() == Qt::RightButton;
    // One press may set several flags. The release tests them in a fixed order, and the first
    // enabled one wins. All zone bounds are inclusive.
    if (s.Status_ShowHeadingButton && s.Status_HeadingEnabled && s.Status_Heading_Start <= x && x <= s.Status_Heading_Stop)
        s.Status_HeadingButtonClicked = true;
    if (s.Status_ShowBackForwardButtons && x >= s.Status_NavButtons_Start) {
        // The back half runs up to Mid inclusive; the forward half runs from just past Mid to
        // Stop.
        if (x <= s.Status_NavButtons_Mid)
            s.Status_BackButtonClicked = true;
        else if (x <= s.Status_NavButtons_Stop)
            s.Status_ForwardButtonClicked = true;
    }
    if (s.Status_ShowNavigationBar && s.Status_NavigationBarEnabled && x >= s.Status_NavBar_Start) {
        // A press on or left of the home separator hits the home icon. Right of it lies the tab
        // area, where the x position is kept.
        if (x > s.Status_Separator_Home) {
            s.Status_BarClicked = true;
            s.Status_BarClickedAt = x;
        } else {
            s.Status_HomeButtonClicked = true;
            if (contextual)
                s.Status_HomeRightButtonClicked = true;
        }
    }
    if (s.Status_ShowActionButton && s.Status_ActionButtonEnabled && s.Status_Action_Start <= x && x <= s.Status_Action_Stop)
        s.Status_ActionButtonClicked = true;

    QPointer<cNavBar> self(this);
    // Redraws the bar pressed, and the new layout's zones are the ones the condensed-tab test
    // below uses.
    Update(true);
    // The hidden-tabs menu opens on the press itself, not on the release, when the press lands on
    // the condensed "..." tab.
    if (m_State.Status_ShowNavigationBar && m_State.Status_NavigationBarEnabled && m_State.Status_FirstTabCondensed
        && m_State.CondensedTab >= 0 && isTabPressed(m_State.CondensedTab, x)) {
        ShowHiddenTabsMenu(x, event->globalPosition().toPoint());
        if (!self)
            return;
    }
    event->accept();
}

void cNavBar::ShowHiddenTabsMenu(qint64 x, const QPoint& globalPos)
{
    m_State.Status_FirstTabMenuDisplayed = true;
    // Rows 0 up to the row that carries "...", root first. The entries are taken now: the
    // owner may change the tabs while the menu is open.
    QList<HiddenTab> entries;
    // TabPressed gives the row under the press; a result of -1 gives no entries. For example,
    // "..." on row 3 yields four entries, rows 0 to 3.
    const qint64 through = TabPressed(x);
    for (qint64 row = 0; row <= through; ++row) {
        const QStringList& tab = m_State.Tab.at(row);
        // Each path is kept as a TabPath and built only if that entry is chosen.
        entries.append({row, tab.at(cNavBarState::kLabel), m_State.PathOf(row), tab.at(cNavBarState::kTag)});
    }

    QPointer<cNavBar> self(this);
    // The chooser blocks until a choice is made or the menu is dismissed; the bar may be gone by
    // the time it returns.
    const int chosen = m_Chooser ? m_Chooser(entries, globalPos, this) : DefaultChooser(entries, globalPos, this);
    if (!self)
        return;
    // The menu took the mouse, so the release of this press may never come: stop showing
    // "..." pressed. Status_FirstTabMenuDisplayed stays set, so a late release raises nothing.
    m_State.Status_BarClicked = false;
    // -1 and any other index outside the entries choose nothing.
    if (chosen >= 0 && chosen < entries.size()) {
        const HiddenTab& entry = entries.at(chosen);
        Q_EMIT Action(entry.Row, entry.Label, entry.Path(), QVariant(entry.Tag), false);
        if (!self)
            return;
    }
    Update(true);
}

int cNavBar::DefaultChooser(const QList<HiddenTab>& entries, const QPoint& globalPos, QWidget* parent)
{
    QMenu menu(parent);
    // Every entry gets the style's folder icon.
    const QIcon folder = (parent ? parent->style() : QApplication::style())->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < entries.size(); ++i) {
        QString text = entries.at(i).Label;
        // A folder named "R&D" is shown as it is, not with a mnemonic.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = menu.addAction(folder, text);
        // The entry's index travels in the action's data and is read back below.
        action->setData(i);
    }
    QAction* chosen = menu.exec(globalPos);
    // A dismissed menu returns null, which becomes -1.
    return chosen ? chosen->data().toInt() : -1;
}

void cNavBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of presses the bar did not take pass through to the parent.
    if (!m_PressHandled) {
        event->ignore();
        return;
    }
    m_PressHandled = false;
    const qint64 x = qFloor(event->position().x());
    const qint64 y = qFloor(event->position().y());
    cNavBarState& s = m_State;

    QPointer<cNavBar> self(this);
    // Below the bottom edge nothing is raised; above it or beside the bar counts.
    if (y <= height()) {
        // Enabled states are tested again at release, since they may have changed since the press.
        // Only the first matching branch emits.
        if (s.Status_HeadingEnabled && s.Status_HeadingButtonClicked) {
            Q_EMIT HeadingButton();
        } else if (s.Status_BackButtonEnabled && s.Status_BackButtonClicked) {
            Q_EMIT Back();
        } else if (s.Status_ForwardButtonEnabled && s.Status_ForwardButtonClicked) {
            Q_EMIT Forward();
        } else if (s.Status_HomeButtonEnabled && s.Status_HomeButtonClicked) {
            if (s.Status_HomeRightButtonClicked)
                Q_EMIT HomeMenu();
            else
                Q_EMIT Home();
        } else if (s.Status_ActionButtonEnabled && s.Status_ActionButtonClicked) {
            Q_EMIT ActionMenu();
        } else if (s.Status_NavigationBarEnabled) {
            // The tab is taken at the release position, not at the press position.
            s.Status_PressedTab = TabPressed(x);
            // After the hidden-tabs menu was shown for this press, the release chooses no tab.
            if (!s.Status_FirstTabMenuDisplayed && s.Status_PressedTab != -1) {
                const QStringList tab = s.Tab.at(s.Status_PressedTab);
                Q_EMIT Action(s.Status_PressedTab, tab.at(cNavBarState::kLabel), s.PathOf(s.Status_PressedTab).Text(),
                              QVariant(tab.at(cNavBarState::kTag)), true);
            }
        }
    }
    if (!self)
        return;
    // The handler ran while the element was still shown pressed; now release it.
    m_State.ClearPressFlags();
    // Redraws without the pressed flags.
    Update(true);
    event->accept();
}

} // namespace quobra
