#include "ui/about/Dlg_About.h"

#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "texts/kGenericAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/about/Dlg_LicenseAgreement.h"
#include "ui/artwork/ArtworkAbout.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/log_update/VersionCheckRules.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Alert.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace quobra {

namespace {

// A function-local static; QPointer turns null once the window is deleted, which WA_DeleteOnClose
// brings about on close, so the next Shared call builds a new window.
QPointer<Dlg_About>& SharedWindow()
{
    static QPointer<Dlg_About> window;
    return window;
}

QLabel* CentredLabel(QWidget* window, const QString& name, const QRect& frame, const QColor& colour)
{
    QLabel* label = DialogFrame::PlainLabel(window, name, QString(), Qt::AlignHCenter | Qt::AlignVCenter, frame);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QFrame* Separator(QWidget* window, const QString& name, const QRect& frame)
{
    auto* line = new QFrame(window);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(frame);
    return line;
}

cCanvas* Canvas(QWidget* window, const QString& name, const QRect& frame)
{
    auto* canvas = new cCanvas(window);
    canvas->setObjectName(name);
    canvas->setGeometry(frame);
    return canvas;
}

} // namespace

Dlg_About* Dlg_About::Shared()
{
    QPointer<Dlg_About>& window = SharedWindow();
    // Only a new window is shown here; an existing one is returned as it is, without being shown
    // or raised again.
    if (!window) {
        window = new Dlg_About;
        window->show();
    }
    return window;
}

Dlg_About::Dlg_About()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_About"));
    // Where the title bar shows a title, the product's name.
    setWindowTitle(QStringLiteral("Quobra"));
    // Every control below uses absolute coordinates within this size; e.g. Canvas1 at x 178, 64
    // wide, is centred because 178 + 32 = 210, half of 420.
    setFixedSize(420, 233);
    CreateControls();
    AddMenuHandlers();
}

void Dlg_About::CreateControls()
{
    const QColor blue(0x2D, 0x53, 0x82);
    Canvas1 = Canvas(this, QStringLiteral("Canvas1"), QRect(178, 16, 64, 64));
    // Paints the application icon across the canvas's whole rect, 64 by 64.
    Canvas1->Paint = [this](QPainter& painter) { ArtworkAbout::PaintAppIcon(painter, Canvas1->rect()); };

    StaticText7 = CentredLabel(this, QStringLiteral("StaticText7"), QRect(0, 81, 420, 25), QColor(0x4F, 0x4F, 0x4F));
    StaticText7->setText(QStringLiteral("Quobra"));
    QFont title = StaticText7->font();
    title.setPointSize(18);
    title.setBold(true);
    StaticText7->setFont(title);

    ST_Version = CentredLabel(this, QStringLiteral("ST_Version"), QRect(0, 106, 420, 20), blue);
    QFont version = ST_Version->font();
    version.setPointSize(10);
    ST_Version->setFont(version);
    ST_Version_Opening();

    Separator2 = Separator(this, QStringLiteral("Separator2"), QRect(8, 135, 405, 4));

    Canvas4 = Canvas(this, QStringLiteral("Canvas4"), QRect(165, 147, 90, 20));
    Canvas4->Paint = [this](QPainter& painter) { Canvas4_Paint(painter); };

    StaticText1 = CentredLabel(this, QStringLiteral("StaticText1"), QRect(8, 171, 405, 20), blue);
    QFont small = StaticText1->font();
    // 85% of the label's current size: a 13-point font becomes 11.05 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    StaticText1->setFont(small);
    StaticText1->setWordWrap(true);
    StaticText1_Opening();

    Separator1 = Separator(this, QStringLiteral("Separator1"), QRect(8, 191, 405, 4));

    CV_Tools = Canvas(this, QStringLiteral("CV_Tools"), QRect(386, 11, 26, 18));
    CV_Tools->SetBackdrop(ArtworkAbout::Picture(QStringLiteral("Btn_small_others"), devicePixelRatioF()));
    // x and y are the click in CV_Tools's own coordinates, passed on so the menu opens at the
    // pointer.
    CV_Tools->MouseDown = [this](int x, int y) { return CV_Tools_MouseDown(x, y); };
}

void Dlg_About::AddMenuHandlers()
{
    DialogFrame::AddCloseAction(this, [this] { return _FileClose_Action(); });
}

bool Dlg_About::_FileClose_Action()
{
    // With WA_DeleteOnClose set, close leads to the window's deletion, which clears the shared
    // pointer.
    close();
    return false;
}

void Dlg_About::ST_Version_Opening()
{
    ST_Version->setText(VersionCheckRules::VersionLine(App().Prefs_AppVersion, App().isSandBoxed));
}

void Dlg_About::StaticText1_Opening()
{
    StaticText1->setText(Version::kAppCopyright().replace(QLatin1Char('\n'), QStringLiteral(" - ")));
}

QString Dlg_About::LogoName() const
{
    // QColor lightness runs from 0 to 255; e.g. a window colour of lightness 40 picks the inverted
    // logo and one of 230 the plain one. Being read at each paint, it follows a palette change at
    // the next repaint.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    return dark ? QStringLiteral("LogoVendrel_Inverted") : QStringLiteral("LogoVendrel");
}

void Dlg_About::Canvas4_Paint(QPainter& painter)
{
    // At its own size from the top left; what does not fit is cut off.
    painter.drawPixmap(0, 0, ArtworkAbout::Picture(LogoName(), devicePixelRatioF()));
}

bool Dlg_About::CV_Tools_MouseDown(int x, int y)
{
    QMenu menu(this);
    QAction* license = menu.addAction(ArtworkAbout::MenuIcon(QStringLiteral("Icon_Menu_License_Show")),
                                      GenericStrings::kLicenseAgreement());
    menu.addSeparator();
    QAction* restore = menu.addAction(ArtworkAbout::MenuIcon(QStringLiteral("Icon_Menu_License_ResetPrefs")),
                                      kStandardButtons::kRestoreFactorySettingsBtn());
    // The menu waits for a choice, and the window can be closed and deleted meanwhile, so a guard
    // is kept and checked before any member is used.
    const QPointer<Dlg_About> self(this);
    QAction* chosen = Seams::ChooseFromMenu(&menu, CV_Tools->mapToGlobal(QPoint(x, y)));
    if (!self)
        return false;
    if (chosen == license)
        OpenLicenseAgreement();
    else if (chosen == restore)
        RestoreFactorySettings();
    return false;
}

void Dlg_About::OpenLicenseAgreement()
{
    // No parent is given and no pointer is kept, so each choice opens another license window,
    // which this window does not close.
    auto* window = new Dlg_LicenseAgreement(GenericStrings::kLicenseAgreement(), QStringLiteral("11"));
    window->show();
}

void Dlg_About::RestoreFactorySettings()
{
    QString message = kGenericAlerts::kAlert_ResetPreferencesToFactoryDefault();
    // Only the first '%1' is replaced, by the product's name; a translation without '%1' is shown
    // unchanged. E.g. "reset the %1 preferences" becomes "reset the <name> preferences".
    const qsizetype at = message.indexOf(QLatin1String("%1"));
    if (at >= 0)
        message.replace(at, 2, QStringLiteral("Quobra"));
    const int answer = kyToolbox::Interface_ShowAlert(
        1, GenericStrings::kWarning(), message, kGenericAlerts::kAlert_ResetPreferencesToFactoryDefaultComment(),
        kStandardButtons::kOkBtn(), kStandardButtons::kCancelBtn(), QString(), true, false, nullptr, true);
    // Any answer but 1 leaves the preferences untouched.
    if (answer != 1)
        return;
    Main& app = App();
    app.Prefs_RestoreFactorySettings();
    // Called after the restore, so it works from the restored preferences.
    app.Document_SetListsFontAndSize();
}

} // namespace quobra
