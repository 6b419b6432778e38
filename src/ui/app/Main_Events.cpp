// The application object's start-up, events and shut-down.
#include "app/Main.h"

#include "app/kyReview.h"
#include "platform/Exceptions.h"
#include "texts/Version.h"
#include "ui/menus/Menu.h"
#include "util/kyNotifierModule.h"
#include "util/kyToolbox.h"
#include "util/kyToolbox_Folders.h"
#include "util/kyToolbox_Icons.h"
#include "util/kyToolbox_System.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <system_error>

namespace quobra {

namespace {

// The alias arrow drawn over a folder icon, in the icon's lower left corner.
QPixmap AliasOverlay(int size, int box)
{
    // The overlay is a size by size transparent square with a box by box badge in its lower left
    // corner, moved half a pixel so one-pixel lines fall on pixel centres: AliasOverlay(16, 9)
    // gives a badge whose top edge sits at y 7.5.
    QPixmap overlay(size, size);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0.5, size - box + 0.5, box - 1.0, box - 1.0);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(square, box / 6.0, box / 6.0);
    QPainterPath arrow;
    // The curve runs from m inside the badge's lower left corner up to m inside its upper right,
    // where two strokes form the head; for box 14, m is 3.5 and the pen 1.75 wide.
    const double m = box / 4.0;
    arrow.moveTo(square.left() + m, square.bottom() - m);
    arrow.quadTo(square.left() + m, square.top() + m, square.right() - m, square.top() + m);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, qMax(1.0, box / 8.0)));
    painter.drawPath(arrow);
    const QPointF tip(square.right() - m, square.top() + m);
    painter.drawLine(tip, tip + QPointF(-m, -m * 0.8));
    painter.drawLine(tip, tip + QPointF(-m, m * 0.8));
    return overlay;
}

// The icon goes at the origin and the overlay at overlayTop, on a fresh transparent square;
// anything past size is clipped, not scaled.
QPixmap AliasOf(const QPixmap& icon, int size, const QPixmap& overlay, int overlayTop)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, icon);
    painter.drawPixmap(0, overlayTop, overlay);
    return picture;
}

// For example, 5 and "denied" give "Error #5 - denied".
QString UnknownErrorKind(int number, const QString& message)
{
    return QStringLiteral("Error #") + QString::number(number) + QStringLiteral(" - ") + message;
}

} // namespace

void Main::Event_Opening()
{
    Guard(QStringLiteral("[Main] Open (event)"), [&] {
        // Stays true until Document_Create shows the first window and offers the review; until
        // then Event_AppleEventReceived opens no window.
        Startingup = true;
        Status_SystemVersion = kyToolbox::System_GetOSVersionInt();
        Status_RTL = false;
        const QString language = Version::kLanguageCode();
        // Only Arabic and Hebrew, in either case, turn right-to-left on.
        if (language.compare(QLatin1String("AR"), Qt::CaseInsensitive) == 0
            || language.compare(QLatin1String("HE"), Qt::CaseInsensitive) == 0)
            Status_RTL = true;
        Prefs_AppVersion = kyToolbox::Application_GetLongVersion();
        Prefs_UseHTMLSyntaxEditor = 1;
        Prefs_CreateFolders();
        // Interface_InitIcons throws when Folder_Temporary is still empty, so the step that fills
        // it must come first.
        Interface_InitIcons();
        Menu::CompleteCaptions();
        isSandBoxed = kyToolbox::Sandbox_isSandboxed();
        SpecialFolder_UserHome = kyToolbox::GetSpecialFolder_Home();
        SpecialFolder_Desktop = kyToolbox::GetSpecialFolder_Desktop();
        SpecialFolder_Documents = kyToolbox::GetSpecialFolder_Documents();
        SpecialFolder_Downloads = kyToolbox::GetSpecialFolder_Downloads();
        // Interface_UpdateWindowMenu adds one before using it, so the first window gets 0 and
        // keeps its designed title and the second is numbered 1.
        Window_Number = -1;
        // Loaded after the defaults above, so saved preferences replace them.
        Prefs_Load();
        kyReview::RaiseLaunchCount();
    });
}

void Main::Event_DocumentCreated()
{
    Guard(QStringLiteral("[Main] NewDocument (event)"), [&] {
        Document_Create(QString());
        Prefs_CheckForUpdates();
    });
}

void Main::Event_Activated()
{
    Interface_RefreshMenus();
    // Set again at every activation, so closing the last window quits.
    QApplication::setQuitOnLastWindowClosed(true);
    kyNotifierModule::KillNotifiers();
}

bool Main::Event_AppleEventReceived(const QString& eventClass, const QString& eventID)
{
    // A re-open only creates a window once start-up is over and no main window is counted; the
    // event is never reported as handled.
    if (eventClass == QLatin1String("aevt") && eventID == QLatin1String("rapp") && !Startingup
        && MainWindowCount <= 0)
        Document_Create(QString());
    return false;
}

// Rethrown to tell the kinds apart: a system error reports its code, other standard errors report
// 0, and an unknown type reports only "Error #0 - ". Always returns true.
bool Main::UnhandledException(std::exception_ptr error)
{
    // Nothing may escape from here: a failing report is dropped.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const RuntimeException& e) {
            Log_Exception(QStringLiteral("[Main] UnhandledException (event)"), e.Kind());
        } catch (const std::system_error& e) {
            Log_Exception(QStringLiteral("[Main] Unknown Exception (event)"),
                          UnknownErrorKind(e.code().value(), QString::fromLocal8Bit(e.what())));
        } catch (const std::exception& e) {
            Log_Exception(QStringLiteral("[Main] Unknown Exception (event)"),
                          UnknownErrorKind(0, QString::fromLocal8Bit(e.what())));
        } catch (...) {
            Log_Exception(QStringLiteral("[Main] Unknown Exception (event)"), UnknownErrorKind(0, QString()));
        }
    } catch (...) {
    }
    return true;
}

void Main::Event_Closing()
{
    // The folder made for the folder icon goes with the rest.
    TemporaryFolder_RemoveAll();
}

void Main::Interface_InitIcons()
{
    Guard(QStringLiteral("[Main] Interface_InitIcons (method)"), [&] {
        QStyle* style = QApplication::style();
        Prefs_AppIcon = std::make_shared<QIcon>(
            QIcon::fromTheme(QStringLiteral("folder-remote"), style->standardIcon(QStyle::SP_DriveNetIcon)));
        // A blank icon first, so Icon_Folder is set even if a later step throws.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        Icon_Folder = std::make_shared<QIcon>(blank);

        if (Folder_Temporary.isEmpty())
            throw NilObjectException(QStringLiteral("Folder_Temporary"));
        // A real, empty folder to ask the system for its icon; emptied with the rest at quit.
        const QString sample = QDir(Folder_Temporary).filePath(QStringLiteral("tempfolder"));
        // A failed mkdir leaves haveSample false, and the style's folder icon is used.
        if (!QFileInfo::exists(sample))
            QDir().mkdir(sample);
        const bool haveSample = QFileInfo(sample).isDir();

        QPixmap icon16;
        QPixmap icon32;
        if (haveSample) {
            icon16 = kyToolbox::File_GetIconFromDatabase(sample, 16, 0, false, Folder_Temporary);
            icon32 = kyToolbox::File_GetIconFromDatabase(sample, 32, 0, false, Folder_Temporary);
        }
        // The style's icon replaces both sizes only when neither was found; with one found, the
        // icons have that size alone.
        if (icon16.isNull() && icon32.isNull()) {
            const QIcon fallback = style->standardIcon(QStyle::SP_DirIcon);
            icon16 = fallback.pixmap(16, 16);
            icon32 = fallback.pixmap(32, 32);
        }
        QIcon folder;
        if (!icon16.isNull())
            folder.addPixmap(icon16);
        if (!icon32.isNull())
            folder.addPixmap(icon32);
        Icon_Folder = std::make_shared<QIcon>(folder);

        QIcon alias;
        // At 32 pixels the 14-pixel overlay goes at 32 - 14 - 3 = 15, leaving three pixels below
        // the badge; at 16 the whole overlay sits at the top, its 9-pixel badge filling the lowest
        // rows.
        if (!icon16.isNull())
            alias.addPixmap(AliasOf(icon16, 16, AliasOverlay(16, 9), 0));
        if (!icon32.isNull()) {
            const QPixmap overlay = AliasOverlay(14, 14);
            alias.addPixmap(AliasOf(icon32, 32, overlay, 32 - overlay.height() - 3));
        }
        Icon_Alias = std::make_shared<QIcon>(alias);
    });
}

} // namespace quobra
