// Main windows: creation, placement, titles, list fonts, and dialogs shown over them.
#include "app/Main.h"

#include "platform/Exceptions.h"
#include "texts/GenericStrings.h"
#include "ui/app/WindowPlacement.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Screens.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>

#include <limits>

namespace quobra {

namespace {

int ToInt(qint64 value)
{
    return int(qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
}

} // namespace

void Main::Document_Create(const QString& tag)
{
    Guard(QStringLiteral("[Main] Document_Create (method)"), [&] {
        SessionDlg = new Dlg_Main;
        Dlg_Main* window = SessionDlg;
        Interface_UpdateWindowMenu(window, QString());
        Document_SetSize();
        const bool connect = !tag.trimmed().isEmpty();
        if (connect)
            window->Interface_SelectPanel(2);
        window->show();
        if (Startingup) {
            if (Review_AskForReview)
                Review_AskForReview(window);
            Startingup = false;
        }
        OpenedDoc.append(window);
        window->DocumentNumber = OpenedDoc.size() - 1;
        Interface_RefreshMenus();
        if (connect)
            window->Server_Connect(0, tag);
        if (Prefs_FullScreen == 1)
            window->showFullScreen();
        window->Local_Directory_Restore();
    });
}

void Main::Document_SetSize()
{
    Guard(QStringLiteral("[Main] Document_SetSize (method)"), [&] {
        Dlg_Main* window = RequireObject(SessionDlg.data(), "SessionDlg");
        // The frame last saved, also when another window of this run saved it.
        Prefs_Load();
        int left = ToInt(Prefs_Window_Left);
        int top = ToInt(Prefs_Window_Top);
        const bool onScreen = kyToolbox::Screen_ValidCoordinates(left, top);
        Prefs_Window_Left = left;
        Prefs_Window_Top = top;
        // Wherever it goes, it covers no title bar of the windows already open.
        auto stepPast = qScopeGuard([&] { WindowPlacement::StepPastTitleBars(window, Document_Owning(window)); });
        if (!onScreen)
            return;
        if (!Startingup && MainWindowCount >= 2) {
            left += 25;
            top += 25;
        }
        int width = qMax(ToInt(Prefs_Window_Width), window->minimumWidth());
        int height = qMax(ToInt(Prefs_Window_Height), window->minimumHeight());
        const QList<kyToolbox::ScreenArea> screens = kyToolbox::Screens();
        const int which = kyToolbox::Screen_Which(left, top);
        if (which < screens.size()) {
            const kyToolbox::ScreenArea& screen = screens.at(which);
            if (screen.AvailableHeight < height)
                height = window->minimumHeight();
            if (screen.AvailableWidth < width)
                width = window->minimumWidth();
        }
        // The position is the outer frame's; the size is the window's own, so a frame saved
        // at close and applied here does not grow by the title bar each time.
        window->move(left, top);
        window->resize(width, height);
        Prefs_Window_Left = left;
        Prefs_Window_Top = top;
        Prefs_Window_Height = height;
        Prefs_Window_Width = width;
    });
}

void Main::Document_SetListsFontAndSize()
{
    Guard(QStringLiteral("[Main] Document_SetListsFontAndSize (method)"), [&] {
        for (qsizetype i = 1; i < OpenedDoc.size(); ++i) {
            if (Dlg_Main* window = OpenedDoc.at(i))
                window->Interface_SetListsFontAndSize();
        }
    });
}

bool Main::Document_IsMain(const QWidget* window)
{
    return qobject_cast<const Dlg_Main*>(window) != nullptr;
}

QWidget* Main::Document_Owning(const QWidget* window) const
{
    if (ParentWindow && ParentWindow != window && ParentWindow->isVisible())
        return ParentWindow;
    for (auto it = OpenedDoc.crbegin(); it != OpenedDoc.crend(); ++it) {
        if (*it && it->data() != window && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void Main::Interface_UpdateWindowMenu(QWidget* window, const QString& title)
{
    Window_Number += 1;
    // The first main window of a run keeps the title it was designed with.
    if (Window_Number <= 0 || !title.isEmpty())
        return;
    RequireObject(window, "window")->setWindowTitle(GenericStrings::kUntitled() + QLatin1Char(' ')
                                                    + QString::number(Window_Number));
}

void Main::ShowDialog(QWidget* dialog, Dlg_Main* parent, bool modal)
{
    Guard(QStringLiteral("[Main] ShowDialog (method)"), [&] {
        ParentWindow = parent;
        RequireObject(dialog, "dialog");
        // Over its parent, or where it is: never stepped aside from there.
        WindowPlacement::PlacedByCaller(dialog);
        if (parent) {
            const QPoint at = kyToolbox::Window_CentredOn(parent->geometry(), dialog->size());
            dialog->setGeometry(at.x(), at.y(), dialog->width(), dialog->height());
            // Centred on a main window near a screen's edge, it still opens wholly on screen.
            WindowPlacement::KeepOnScreen(dialog, parent);
        }
        if (!modal) {
            dialog->show();
            return;
        }
        ShowModal(dialog);
    });
}

void Main::ShowModal(QWidget* window)
{
    if (auto* box = qobject_cast<QDialog*>(window)) {
        Seams::ExecDialog(box);
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // Runs until the window is hidden or gone.
    class Watcher : public QObject
    {
    public:
        explicit Watcher(QEventLoop& loop) : Loop(loop) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
                Loop.quit();
            return false;
        }
        QEventLoop& Loop;
    };
    QEventLoop loop;
    Watcher watcher(loop);
    QPointer<QWidget> guard(window);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->removeEventFilter(&watcher);
}

} // namespace quobra
