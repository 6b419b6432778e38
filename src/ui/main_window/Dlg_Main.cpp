/*
 * Builds the main window: a stacked panel (server list, a blank page, remote files, history)
 * beside the local file list in a splitter, with a menu bar whose handlers the window registers.
 * The application counts open main windows: construction adds one and Interface_Closed removes it
 * exactly once, also freeing the window's slot in the opened-document list. An accepted close also
 * stores the window's frame in the preferences; destruction after a close does nothing more.
 */
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "platform/TextValue.h"
#include "ui/menus/Menu.h"
#include "util/cListBox.h"
#include "util/gFileTypes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>

namespace quobra {

Dlg_Main::Dlg_Main(QWidget* parent)
    : QMainWindow(parent)
{
    // Closing deletes the window, so the destructor follows an accepted closeEvent; the Closed
    // flag keeps the second Interface_Closed from counting again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(760, 480);

    MenuBar = new Menu(this);
    setMenuBar(MenuBar);

    PagePanel1 = new QStackedWidget;
    LB_Servers = new QTreeView;
    LB_Files = new cListBox;
    LB_History = new cListBox;
    LB_Files_Local = new cListBox;
    PagePanel1->addWidget(LB_Servers);
    // The blank page holds index 1 so the remote files stay at 2 and the history at 3, the indices
    // the command rules use.
    PagePanel1->addWidget(new QWidget);
    PagePanel1->addWidget(LB_Files);
    PagePanel1->addWidget(LB_History);
    LB_Servers->setAcceptDrops(true);
    LB_Files->AcceptFileDrop(gFileTypes::All());
    LB_Files_Local->AcceptFileDrop(gFileTypes::All());
    for (QTreeView* list : {LB_Servers, static_cast<QTreeView*>(LB_Files), static_cast<QTreeView*>(LB_History),
                            static_cast<QTreeView*>(LB_Files_Local)})
        list->setRootIsDecorated(false);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(PagePanel1);
    splitter->addWidget(LB_Files_Local);
    setCentralWidget(splitter);

    Interface_SetListsFontAndSize();
    AddMenuHandlers();
    // Undone only in Interface_Closed.
    App().MainWindowCount += 1;
}

Dlg_Main::~Dlg_Main()
{
    Interface_Closed(false);
}

void Dlg_Main::AddMenuHandlers()
{
    // The handler reports whether the window accepted closing.
    MenuBar->AddMenuHandler(QStringLiteral("FileClose"), [this] { return close(); });
    // The focused list copies; the window itself leaves Copy to others.
    MenuBar->AddMenuHandler(QStringLiteral("EditCopy"), [] { return false; });
    // Each handler sets the application-wide transfer mode, refreshes every menu and reports the
    // command handled.
    auto mode = [](int value) {
        return [value] {
            App().Transfer_Mode = value;
            App().Interface_RefreshMenus();
            return true;
        };
    };
    MenuBar->AddMenuHandler(QStringLiteral("TransferModeAutomaticMenu"), mode(Main::TransferMode_Automatic));
    MenuBar->AddMenuHandler(QStringLiteral("TransferModeTextMenu"), mode(Main::TransferMode_Text));
    MenuBar->AddMenuHandler(QStringLiteral("TransferModeBinaryMenu"), mode(Main::TransferMode_Binary));
    // The window's own part of each menu refresh; the transfer mode can always be chosen.
    MenuBar->Event_MenuBarSelected = [this] {
        for (const char* name : {"TransferModeAutomaticMenu", "TransferModeTextMenu", "TransferModeBinaryMenu"})
            MenuBar->Item(QString::fromLatin1(name))->setEnabled(true);
    };
}

void Dlg_Main::Interface_SelectPanel(int page)
{
    if (page < 0) {
        // A negative page returns to the previous one, except that a previous remote or history
        // page falls back to the server list: previous 3 gives 0, previous 1 gives 1.
        page = Status_PreviousPanel >= 2 ? 0 : Status_PreviousPanel;
    }
    // An out-of-range page is ignored and leaves the previous page unchanged.
    if (page >= PagePanel1->count())
        return;
    Status_PreviousPanel = PagePanel1->currentIndex();
    PagePanel1->setCurrentIndex(page);
    App().Interface_RefreshMenus();
}

void Dlg_Main::Server_Connect(qint64, const QString& connectSpec)
{
    // The protocol of a location is its fifth field; the sessions themselves come with the
    // remote-session part of this window.
    if (!connectSpec.trimmed().isEmpty())
        Status_Protocol = ValInt(connectSpec.section(QLatin1Char('\t'), 4, 4));
}

bool Dlg_Main::Local_Directory_Restore()
{
    const QString path = App().Prefs_LocalPath;
    // True only for a saved path that names an existing folder.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void Dlg_Main::Interface_SetListsFontAndSize()
{
    const QString name = App().Prefs_ListFont;
    const qint64 size = App().Prefs_ListFontSize;
    for (QTreeView* list : {LB_Servers, static_cast<QTreeView*>(LB_Files), static_cast<QTreeView*>(LB_History),
                            static_cast<QTreeView*>(LB_Files_Local)}) {
        // Starting from the list's font keeps its other attributes.
        QFont font = list->font();
        // "System" is the desktop's own interface font.
        font.setFamily(name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || name.isEmpty()
                           ? QApplication::font().family()
                           : name);
        // A size of zero or less keeps the current size.
        if (size > 0)
            font.setPointSizeF(double(size));
        list->setFont(font);
    }
}

void Dlg_Main::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // A refused close saves nothing and leaves the window counted.
    if (event->isAccepted())
        Interface_Closed(true);
}

void Dlg_Main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Menus are refreshed whenever this window becomes the active one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MenuBar->Refresh();
}

void Dlg_Main::Interface_Closed(bool saveFrame)
{
    if (Closed)
        return;
    Closed = true;
    Main& app = App();
    app.MainWindowCount -= 1;
    // Slot 0 and numbers past the list's end are left alone.
    if (DocumentNumber > 0 && DocumentNumber < app.OpenedDoc.size())
        app.OpenedDoc[DocumentNumber] = nullptr;
    if (!saveFrame)
        return;
    // The outer frame's position and the window's own size, as placement applies them.
    const QPoint decoration = geometry().topLeft() - frameGeometry().topLeft();
    // A maximized or full-screen window saves its restored geometry, not the screen-filling one.
    const QRect normal = isFullScreen() || isMaximized() ? normalGeometry() : geometry();
    // The saved corner is the outer frame's. For example, a client top-left of (108,130) with the
    // frame at (100,100) gives a decoration of (8,30) and a saved left of 100.
    app.Prefs_Window_Left = normal.left() - decoration.x();
    app.Prefs_Window_Top = normal.top() - decoration.y();
    app.Prefs_Window_Width = normal.width();
    app.Prefs_Window_Height = normal.height();
    app.Prefs_Save();
}

} // namespace quobra
