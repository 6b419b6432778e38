#include "ui/log_update/Dlg_Log.h"

#include "app/Main.h"
#include "texts/Internal.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/log_update/Toolbar_Log.h"
#include "util/StringUtils.h"
#include "util/kyToolbox_Screens.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <system_error>

namespace quobra {

namespace {

constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 400;

// What a hidden window keeps of its waiting text in memory; the rest waits in a file of its own.
constexpr qsizetype kPendingInMemory = 256 * 1024;

} // namespace

Dlg_Log::Dlg_Log(Host host)
    : QMainWindow(nullptr)
    , Parent(std::move(host))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(kStandardButtons::kLogBtn());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setMaximumSize(32000, 32000);
    resize(kMinimumWidth, kMinimumHeight);

    ToolbarLog = new Toolbar_Log(this);
    ToolbarLog->setObjectName(QStringLiteral("ToolbarLog"));
    addToolBar(ToolbarLog);
    connect(ToolbarLog, &QToolBar::actionTriggered, this, &Dlg_Log::ToolbarLog_Pressed);

    ED_Log = new QPlainTextEdit(this);
    ED_Log->setObjectName(QStringLiteral("ED_Log"));
    ED_Log->setReadOnly(true);
    ED_Log->setUndoRedoEnabled(false);
    ED_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    ED_Log->setTabChangesFocus(true);
    ED_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ED_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(Internal::kDefaultProportionalFont(), 12);
    // Where that face is missing, a fixed-pitch one stands in.
    font.setStyleHint(QFont::TypeWriter);
    ED_Log->setFont(font);
    QPalette colours = ED_Log->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, QColor(0, 255, 0));
    ED_Log->setPalette(colours);
    setCentralWidget(ED_Log);

    AddMenuHandlers();
    Event_Opening();
}

Dlg_Log::~Dlg_Log()
{
    Event_Closing();
}

void Dlg_Log::AddMenuHandlers()
{
    DialogFrame::AddEditMenuActions(
        this, [this] { return _EditSelectAllMenu_Action(); }, [this] { return _EditSelectNoneMenu_Action(); });
    // As the close box: the window hides and keeps collecting.
    DialogFrame::AddCloseAction(this, [this] { return close(); });
}

void Dlg_Log::Event_Opening()
{
    ParentWindow = Parent.Window;
    if (!ParentWindow)
        return;
    // A log window never outlives its main window.
    connect(ParentWindow, &QObject::destroyed, this, [this] {
        ParentWindow = nullptr;
        CloseForGood();
    });
    if (Parent.SetStatus_Window_Log)
        Parent.SetStatus_Window_Log(true);
    // The window is made with its main window, long before a session names that one.
    ShowParentTitle();
    connect(ParentWindow, &QWidget::windowTitleChanged, this, &Dlg_Log::ShowParentTitle);
    Interface_Init();
}

void Dlg_Log::ShowParentTitle()
{
    if (ParentWindow)
        setWindowTitle(windowTitle().section(QStringLiteral(" - "), 0, 0) + QStringLiteral(" - ")
                       + ParentWindow->windowTitle());
}

void Dlg_Log::Interface_Init()
{
    FlushPending();
    Interface_RestoreState();
    QScrollBar* bar = ED_Log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Dlg_Log::AppendText(const QString& text)
{
    QByteArray utf8;
    StringUtils::AppendUtf8LineFeeds(utf8, text);
    AppendUtf8(utf8);
}

void Dlg_Log::AppendUtf8(QByteArrayView text)
{
    // A listing logs a line per entry; one insertion per turn of the event loop keeps that fast.
    // A hidden window keeps its text aside until it shows (or its text is read): a folder of
    // many entries then costs the main window no layout of lines nobody sees.
    Pending += text;
    if (!isVisible()) {
        if (Pending.size() >= kPendingInMemory)
            SpillPending();
        return;
    }
    if (!FlushQueued) {
        FlushQueued = true;
        QTimer::singleShot(0, this, &Dlg_Log::FlushPending);
    }
}

void Dlg_Log::SpillPending()
{
    if (!Spill) {
        // Owner-only, and gone with the window.
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/Quobra log XXXXXX"));
        if (!file->open())
            return; // it stays in memory
        Spill = std::move(file);
    }
    // The buffer keeps its room for the next lines.
    if (Spill->write(Pending) == Pending.size())
        Pending.truncate(0);
}

void Dlg_Log::DropPending()
{
    Pending.clear();
    Spill.reset();
}

void Dlg_Log::FlushPending()
{
    FlushQueued = false;
    if (Spill) {
        // Read back in full before it goes: an unreadable rest keeps the file for the next try.
        if (!Spill->seek(0))
            return;
        QByteArray spilled = Spill->readAll();
        if (spilled.size() != Spill->size())
            return;
        Pending.prepend(spilled);
        Spill.reset();
    }
    if (Pending.isEmpty())
        return;
    QTextCursor end(ED_Log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromUtf8(Pending));
    Pending.clear();
    QScrollBar* bar = ED_Log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

QString Dlg_Log::Text()
{
    FlushPending();
    return ED_Log->toPlainText();
}

void Dlg_Log::ToolbarLog_Pressed(QAction* item)
{
    if (!item)
        return;
    const QString name = item->objectName();
    if (name == QLatin1String("ClearButton")) {
        DropPending();
        ED_Log->clear();
    }
    else if (name == QLatin1String("ReloadButton"))
        Reload();
    else if (name == QLatin1String("MarkButton"))
        Mark();
}

void Dlg_Log::Reload()
{
    if (!ParentWindow || !Parent.ConnectionLogFile)
        return;
    const QString path = Parent.ConnectionLogFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The text stays; the failure is logged as any unexpected error is.
        const QString reason = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString();
        App().UnhandledException(std::make_exception_ptr(
            std::system_error(std::make_error_code(std::errc::io_error), reason.toStdString())));
        return;
    }
    // The file holds every entry, those not shown yet included.
    DropPending();
    ED_Log->setPlainText(StringUtils::WithLineFeeds(QString::fromUtf8(file.readAll())));
}

QString Dlg_Log::MarkLine(qint64 count)
{
    return QString(72, QLatin1Char('-')) + QLatin1Char('[') + QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'))
        + QStringLiteral("]\n");
}

void Dlg_Log::Mark()
{
    if (!ParentWindow || !Parent.Status_LogMark_Count)
        return;
    qint64& count = Parent.Status_LogMark_Count();
    count += 1;
    if (Parent.Interface_UpdateLog)
        Parent.Interface_UpdateLog(MarkLine(count), QString(), false);
}

void Dlg_Log::Interface_RestoreState()
{
    Main& app = App();
    kyToolbox::Screen_RestoreFrame(this, app.Prefs_LogWindow_Left, app.Prefs_LogWindow_Top, app.Prefs_LogWindow_Width,
                                   app.Prefs_LogWindow_Height, QSize(kMinimumWidth, kMinimumHeight));
}

void Dlg_Log::Interface_SaveState()
{
    // The place of the frame with the size of the content: the two that restoring sets, so a
    // window reopens exactly as it was, whatever the frame's size (unknown before it shows).
    Main& app = App();
    app.Prefs_LogWindow_Top = pos().y();
    app.Prefs_LogWindow_Left = pos().x();
    app.Prefs_LogWindow_Width = width();
    app.Prefs_LogWindow_Height = height();
    app.Prefs_Save();
}

bool Dlg_Log::Event_CancelClosing(bool appQuitting)
{
    Interface_SaveState();
    if (appQuitting)
        return false;
    hide();
    return true;
}

void Dlg_Log::Event_Closing()
{
    if (Closed)
        return;
    Closed = true;
    if (!ParentWindow)
        return;
    if (Parent.SetStatus_Window_Log)
        Parent.SetStatus_Window_Log(false);
    Interface_SaveState();
}

void Dlg_Log::CloseForGood()
{
    ClosingForGood = true;
    close();
}

void Dlg_Log::closeEvent(QCloseEvent* event)
{
    // Only the main window ends its log; any other close (the close box, the application's
    // close-all) hides it, so it keeps collecting.
    if (!ClosingForGood && Event_CancelClosing(false)) {
        event->ignore();
        return;
    }
    Event_Closing();
    event->accept();
}

void Dlg_Log::showEvent(QShowEvent* event)
{
    FlushPending();
    QMainWindow::showEvent(event);
}

bool Dlg_Log::_EditSelectAllMenu_Action()
{
    FlushPending();
    return DialogFrame::SelectAll(this);
}

bool Dlg_Log::_EditSelectNoneMenu_Action()
{
    FlushPending();
    return DialogFrame::SelectNone(this);
}

} // namespace quobra
