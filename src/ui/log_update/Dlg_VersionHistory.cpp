/*
 * Shows the maker's what's-new page for one product and version range in an HTML viewer, above a
 * footer with the icon, name, version line and Close. The product and versions are fixed at
 * construction. PageAddress builds the address from them and the application's MakerSite, and
 * changeEvent reloads the page each time the window becomes active. The end of a load hides the
 * progress wheel, resizeEvent keeps the footer on the bottom edge, and Close closes the window,
 * which WA_DeleteOnClose then deletes.
 */
#include "ui/log_update/Dlg_VersionHistory.h"

#include "app/Main.h"
#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkAbout.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/controls/ProgressWheel.h"
#include "ui/controls/cCanvas.h"
#include "ui/log_update/VersionCheckRules.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace quobra {

namespace {

// A plain-text footer label in the given colour, so text with markup characters shows exactly as
// written.
QLabel* FooterLabel(QWidget* window, const QString& name, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

Dlg_VersionHistory::Dlg_VersionHistory(const QString& title, const QString& sku, const QString& fromVersion,
                                       const QString& toVersion)
    : QDialog(nullptr)
    , mSKU(sku)
    , mFromVersion(fromVersion)
    , mToVersion(toVersion)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(600, 300);
    setMaximumSize(32000, 32000);
    // This resize comes before the controls exist. A hidden widget gets its resize event when it
    // is shown, and resizeEvent places the controls then.
    resize(900, 500);
    CreateControls();
    setWindowTitle(title);
}

void Dlg_VersionHistory::CreateControls()
{
    HTML_Viewer = new HTMLViewer(this);
    HTML_Viewer->setObjectName(QStringLiteral("HTML_Viewer"));
    connect(HTML_Viewer, &QWebEngineView::loadFinished, this, &Dlg_VersionHistory::HTML_Viewer_DocumentComplete);

    PB_Close = new QPushButton(kStandardButtons::kCloseBtn(), this);
    PB_Close->setObjectName(QStringLiteral("PB_Close"));
    PB_Close->setDefault(true);
    // With WA_DeleteOnClose set, this close also deletes the window.
    connect(PB_Close, &QPushButton::clicked, this, &QWidget::close);

    Progress_Wheel = new ProgressWheel(this);
    Progress_Wheel->setObjectName(QStringLiteral("Progress_Wheel"));

    Canvas1 = new cCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->Paint = [this](QPainter& painter) { Canvas1_Paint(painter); };

    StaticText7 = FooterLabel(this, QStringLiteral("StaticText7"), QStringLiteral("Quobra"), QColor(0x4F, 0x4F, 0x4F));
    QFont bold = StaticText7->font();
    bold.setBold(true);
    StaticText7->setFont(bold);

    StaticText4 = FooterLabel(this, QStringLiteral("StaticText4"), QStringLiteral("-"), QColor(0x2D, 0x53, 0x82));
    QFont small = StaticText4->font();
    small.setPointSize(10);
    StaticText4->setFont(small);
    StaticText4_Opening();
}

QString Dlg_VersionHistory::PageAddress() const
{
    return VersionCheckRules::WhatsNewAddress(App().MakerSite, mSKU, mFromVersion, mToVersion);
}

void Dlg_VersionHistory::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The base class runs first. Only a change that makes this window active loads the page, not
    // one that takes activation away.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activated();
}

void Dlg_VersionHistory::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The viewer fills the width and ends 57 points above the bottom; the footer follows the
    // bottom edge, the Close button and the wheel also the right one.
    const int w = width();
    const int h = height();
    // At the opening size of 900 by 500, the viewer is 900 by 443. Close sits at (780, 460), the
    // wheel at (752, 463) and the icon at (9, 456).
    HTML_Viewer->setGeometry(0, 0, w, h - 57);
    PB_Close->setGeometry(w - 120, h - 40, 100, 20);
    Progress_Wheel->setGeometry(w - 148, h - 37, 16, 16);
    Canvas1->setGeometry(9, h - 44, 32, 32);
    StaticText7->setGeometry(50, h - 46, 420, 20);
    StaticText4->setGeometry(50, h - 28, 420, 20);
}

void Dlg_VersionHistory::Event_Activated()
{
    // Every activation shows the page afresh, from its top.
    HTML_Viewer->LoadURL(PageAddress());
}

void Dlg_VersionHistory::HTML_Viewer_DocumentComplete()
{
    // loadFinished is connected without its success flag, so the wheel hides after a failed load
    // as well as a good one.
    if (Progress_Wheel)
        Progress_Wheel->setVisible(false);
}

void Dlg_VersionHistory::Canvas1_Paint(QPainter& painter)
{
    ArtworkAbout::PaintAppIcon(painter, Canvas1->rect());
}

void Dlg_VersionHistory::StaticText4_Opening()
{
    // Set once, when the controls are made; the line does not follow later changes to the stored
    // version.
    StaticText4->setText(VersionCheckRules::VersionLine(App().Prefs_AppVersion, App().isSandBoxed));
}

} // namespace quobra
