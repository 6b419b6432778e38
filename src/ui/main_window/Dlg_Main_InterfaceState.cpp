// The main window's interface state: life cycle, set-up, layout and its saved state, pages,
// busy state and status row, selection analysis and the enabling of menu items and buttons.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "platform/Exceptions.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStrings.h"
#include "texts/kAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkMain.h"
#include "ui/controls/WindowEvents.h"
#include "ui/controls/cCanvas.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/FileListModel.h"
#include "ui/main_window/FileListRows.h"
#include "ui/main_window/ListColumnFit.h"
#include "ui/main_window/ListColumns.h"
#include "ui/main_window/ListRoles.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/main_window/WindowEnabling.h"
#include "ui/main_window/WindowLayout.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "ui/prefs/PrefsChoices.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Controls.h"
#include "util/kyToolbox_Graphics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

namespace quobra {

namespace {

// The largest list font size, in points (four inches).
constexpr qint64 kLargestListFontSize = 288;

// Text measured in whole pixels may still round up when drawn.
constexpr int kRounding = 2;

void RefreshMenus()
{
    App().Interface_RefreshMenus();
}

} // namespace

// ---- Window events

void Dlg_Main::Event_Opening()
{
    isOpening = true;
    m_Opened = true;
    App().MainWindowCount += 1;
    Interface_Init();
    RefreshMenus();
}

void Dlg_Main::Event_Activated()
{
    Status_WindowActivated = true;
    NavBar->Update(true);
    for (cNavBar* bar : {NavBar_Servers, NavBar_Settings, NavBar_History, NavBar_Local}) {
        bar->EnableHeadingButton(true);
        bar->Update(true);
    }
    if (isOpening) {
        if (gForceSaveList)
            Server_SaveList();
        gForceSaveList = false;
        isOpening = false;
    } else {
        // Every window shows the application's one account list, so there is nothing to read
        // again: the rows keep their state (a background upload's progress, the selection).
        Local_File_RefreshKeepingSelection(LB_Files_Local);
    }
    RefreshMenus();
}

void Dlg_Main::Event_Deactivated()
{
    Status_WindowActivated = false;
    NavBar->Update(false);
    for (cNavBar* bar : {NavBar_Servers, NavBar_Settings, NavBar_History, NavBar_Local}) {
        bar->EnableHeadingButton(false);
        bar->Update(false);
    }
}

void Dlg_Main::Event_MenuBarSelected()
{
    Interface_EnableMenuItems();
}

void Dlg_Main::Event_Resizing()
{
    Interface_Resize();
}

void Dlg_Main::Event_Resized()
{
    Interface_Resize();
}

void Dlg_Main::Event_Moved()
{
    App().Prefs_Window_Left = pos().x();
    App().Prefs_Window_Top = pos().y();
}

bool Dlg_Main::Event_CancelClosing(bool)
{
    Status_WindowIsClosing = true;
    auto ask = [this](const QString& message) {
        const int answer = kyToolbox::Interface_ShowAlert(
            1, GenericStrings::kWarning(), message, QString(), kStandardButtons::kOkBtn(),
            kStandardButtons::kCancelBtn(), QString(), true, false, this, true);
        return answer == 1;
    };

    switch (PagePanel1->currentIndex()) {
    case 2: {
        const FTP_CommandSocket* connection = CurrentConnection();
        const bool connected = Status_Protocol == 3 || (connection && connection->IsConnected());
        if (!connected)
            return false;
        // "Busy" only while a task really runs.
        const bool busy = Session_TaskRunning();
        if (!ask(busy ? kAlerts::kAlert_CloseWindowWithServerConnectedAndBusy()
                      : kAlerts::kAlert_CloseWindowWithServerConnected())) {
            Status_WindowIsClosing = false;
            return true;
        }
        if (busy)
            return false;
        // Each editor asks about its own changes; one that had any keeps this window open
        // until it has been saved or discarded.
        bool deferred = false;
        const QList<QPointer<Dlg_Edit>> editors = Dialog_Edit;
        for (const QPointer<Dlg_Edit>& editor : editors) {
            // An editor already closed (hidden, not yet deleted) has nothing left to ask.
            if (!editor || !editor->isVisible())
                continue;
            const bool changed = editor->Changed;
            editor->close();
            // One still open (its save on its way, or the user kept it) keeps this window too.
            deferred = deferred || changed || (editor && editor->isVisible());
        }
        return deferred;
    }
    case 0: {
        if (!Server_UploadInProgress())
            return false;
        if (!ask(kAlerts::kAlert_CloseWindowWithServerConnectedAndBusy())) {
            Status_WindowIsClosing = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void Dlg_Main::Event_Closing()
{
    Main& app = App();
    app.MainWindowCount -= 1;
    Interface_SaveState();
    app.Prefs_Save();
    if (app.SessionDlg == this)
        app.SessionDlg = nullptr;
    if (DocumentNumber > 0 && DocumentNumber < app.OpenedDoc.size())
        app.OpenedDoc[DocumentNumber] = nullptr;
    for (const QPointer<Dlg_Info>& info : std::as_const(Dialog_Info)) {
        if (info)
            info->close();
    }
    // The log window belongs to this window: it goes with it.
    if (Dialog_Log)
        Dialog_Log->close();
    RefreshMenus();
}

void Dlg_Main::Interface_ResumeClose()
{
    if (!Status_WindowIsClosing)
        return;
    // A close asked for inside another close would be lost: try again afterwards. An editor
    // that is closing itself (waiting for its page's answer, or for its save) resumes it once
    // it has closed.
    QTimer::singleShot(0, this, [this] {
        if (!Status_WindowIsClosing || m_Closed)
            return;
        for (const QPointer<Dlg_Edit>& editor : std::as_const(Dialog_Edit)) {
            if (editor && editor->isVisible() && editor->IsClosing())
                return;
        }
        close();
    });
}

void Dlg_Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Column widths given as shares of a list's width need the list's real width: a list on a
    // page not shown yet gets them once its page is shown and laid out.
    if (!m_PendingWidths.isEmpty()) {
        if (centralWidget()->layout())
            centralWidget()->layout()->activate();
        const QHash<QTreeView*, QString> pending = m_PendingWidths;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (!it.key()->isVisibleTo(this))
                continue;
            m_PendingWidths.remove(it.key());
            ApplyColumnWidths(it.key(), it.value());
        }
    }
}

void Dlg_Main::closeEvent(QCloseEvent* event)
{
    WindowEvents::Close(event, m_Closed, [this] { return Event_CancelClosing(false); }, [this] { Event_Closing(); });
}

void Dlg_Main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && GroupBox1) {
        ApplyFormColours();
        return;
    }
    WindowEvents::Activation(event, this, [this] { Event_Activated(); }, [this] { Event_Deactivated(); });
}

void Dlg_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // On screen, a change of the window's width goes to both halves in proportion, so the
    // remote list grows and shrinks with the local one. (Before that the left half keeps the
    // width it was given.) The share is kept while the window is resized, so it does not drift.
    const int before = event->oldSize().width();
    if (isVisible() && WS_Horizontal && before > 0 && before != width()) {
        const double share = m_SplitterShare >= 0 ? m_SplitterShare : double(Splitter_Left()) / before;
        Splitter_SetLeft(qRound(share * width()));
        m_SplitterShare = share;
    }
    Event_Resized();
}

void Dlg_Main::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        Event_Moved();
}

bool Dlg_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QWidget* list : {static_cast<QWidget*>(LB_Servers), static_cast<QWidget*>(LB_Files),
                              static_cast<QWidget*>(LB_History), static_cast<QWidget*>(LB_Files_Local)}) {
            if (watched == list)
                Interface_SetFocusedControl(list);
        }
    } else if (event->type() == QEvent::Show) {
        // A list whose page shows for the first time gets its widths once that page is laid out.
        auto* list = qobject_cast<QTreeView*>(watched);
        if (list && m_PendingWidths.contains(list)) {
            QTimer::singleShot(0, list, [this, list] {
                if (m_PendingWidths.contains(list))
                    ApplyColumnWidths(list, m_PendingWidths.take(list));
            });
        }
    } else if (event->type() == QEvent::Resize && watched == ST_Status) {
        // The status text is fitted to the label's width: fit it again when that changes.
        ST_Status->setText(WindowLayout::Status_FitText(m_StatusText, ST_Status->width(), int(Status_CharacterSize)));
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Set-up

void Dlg_Main::Interface_Init()
{
    Guard(QStringLiteral("[Dlg_Main] Interface_Init (method)"), [&] {
        Interface_RestoreState();
        ToolbarMain->OpenButton->setEnabled(false);
        ToolbarMain->CloseButton->setEnabled(false);
        ToolbarMain->AbortButton->setEnabled(false);
        Status_NavigationHistory = std::make_unique<cNavigationHistory>();
        NavBar->EnableBackButton(false);
        NavBar->EnableForwardButton(false);
        Interface_SetListsFontAndSize();
        ST_Items->setText(QString());

        const QFont font = ST_Status->font();
        const int size = int(font.pointSizeF());
        Status_CharacterSize = WindowLayout::Status_CharacterSize(
            kyToolbox::Graph_GetTextSizeinPixels(QStringLiteral("a"), font.family(), size, false),
            kyToolbox::Graph_GetTextSizeinPixels(QStringLiteral("i"), font.family(), size, false),
            kyToolbox::Graph_GetTextSizeinPixels(QStringLiteral("W"), font.family(), size, false));
        ST_Status->installEventFilter(this);

        Server_LoadList();
        // The transfer mode is the application's one choice; every window shows it as it is.
        Status_WindowIsClosing = false;

        // Each label ends 3 points before the control it labels and its field ends 5 points
        // before it (the row's layout keeps those gaps): a longer translation narrows the field.
        // The label is as wide as Qt draws its text, so no letter is clipped.
        for (QLabel* label : {ST_Port, ST_Security})
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(label->text()));

        NavigationHistory_Local = std::make_unique<cNavigationHistory>();
        NavBar_Local->EnableBackButton(false);
        NavBar_Local->EnableForwardButton(false);
        App().ParentWindow = this;
        Dialog_Log = Interface_CreateLogWindow();
        Status_Window_Log = true;
    });
}

void Dlg_Main::Interface_SetListsFontAndSize()
{
    const QString name = App().Prefs_ListFont;
    const qint64 size = App().Prefs_ListFontSize;
    for (QTreeView* list : {LB_Servers, static_cast<QTreeView*>(LB_Files), static_cast<QTreeView*>(LB_History),
                            static_cast<QTreeView*>(LB_Files_Local)}) {
        QFont font = list->font();
        // "System" is the desktop's own interface font.
        font.setFamily(name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || name.isEmpty()
                           ? QApplication::font().family()
                           : name);
        // Sizes are the desktop's points of 1/72 inch as the preference has always meant them,
        // one pixel each, as the form's geometry counts them. A size beyond any list's (a damaged
        // file's huge number, say) keeps the standard size, as 0 and below do.
        if (size > 0 && size <= kLargestListFontSize)
            font.setPixelSize(int(size));
        list->setFont(font);
        // The columns follow the font; a list not laid out yet is fitted when it gets its widths.
        if (!m_PendingWidths.contains(list))
            Interface_FitColumns(list);
    }
}

// ---- Layout and its saved state

void Dlg_Main::Interface_Resize()
{
    if (!WS_Horizontal)
        return;
    const int left = Splitter_Left();
    const int capped = WindowLayout::Splitter_Cap(width(), left);
    if (capped != left)
        Splitter_SetLeft(capped);
    for (cNavBar* bar : {NavBar, NavBar_Servers, NavBar_Settings, NavBar_History, NavBar_Local})
        bar->Update(true);
}

void Dlg_Main::Interface_SaveState()
{
    Main& app = App();
    // The outer frame's position and the window's own size, as placement applies them.
    const QPoint decoration = geometry().topLeft() - frameGeometry().topLeft();
    const QRect normal = isFullScreen() || isMaximized() ? normalGeometry() : geometry();
    app.Prefs_Window_Left = normal.left() - decoration.x();
    app.Prefs_Window_Top = normal.top() - decoration.y();
    app.Prefs_Window_Height = normal.height();
    app.Prefs_Window_Width = normal.width();
    app.Prefs_FullScreen = isFullScreen() ? 1 : 0;
    app.Prefs_HorizontalSplitter = Splitter_Left();
    SaveList(LB_Servers, app.Prefs_ServerListColumnWidth, app.Prefs_ServerListSortColumn,
             app.Prefs_ServerListSortDirection);
    SaveList(LB_Files, app.Prefs_FileListColumnWidth, app.Prefs_FileListSortColumn, app.Prefs_FileListSortDirection);
    SaveList(LB_Files_Local, app.Prefs_FileLocalListColumnWidth, app.Prefs_FileLocalListSortColumn,
             app.Prefs_FileLocalListSortDirection);
    // A window that never listed a local folder keeps the one stored.
    if (!Status_CurrentPath_Local.isEmpty())
        app.Prefs_LocalPath = Status_CurrentPath_Local;
}

void Dlg_Main::Interface_RestoreState()
{
    Main& app = App();
    app.Prefs_HorizontalSplitter = WindowLayout::Splitter_Restore(app.Prefs_HorizontalSplitter);
    Splitter_SetLeft(int(app.Prefs_HorizontalSplitter));
    Interface_Resize();
    RestoreList(LB_Servers, app.Prefs_ServerListColumnWidth, app.Prefs_ServerListSortColumn,
                app.Prefs_ServerListSortDirection);
    RestoreList(LB_Files, app.Prefs_FileListColumnWidth, app.Prefs_FileListSortColumn,
                app.Prefs_FileListSortDirection);
    RestoreList(LB_Files_Local, app.Prefs_FileLocalListColumnWidth, app.Prefs_FileLocalListSortColumn,
                app.Prefs_FileLocalListSortDirection);
    const int column = LB_Servers->header()->sortIndicatorSection();
    if (column >= 0 && column < LB_Servers->model()->columnCount())
        LB_Servers->model()->sort(column, LB_Servers->header()->sortIndicatorOrder());
}

void Dlg_Main::RestoreList(QTreeView* list, const QString& widths, qint64 column, qint64 direction)
{
    if (!widths.isEmpty()) {
        if (isVisible())
            ApplyColumnWidths(list, widths);
        else
            m_PendingWidths.insert(list, widths);
    }
    QHeaderView* header = list->header();
    Qt::SortOrder order = header->sortIndicatorOrder();
    if (direction == 1 || direction == 0)
        order = Qt::AscendingOrder;
    else if (direction == -1)
        order = Qt::DescendingOrder;
    header->setSortIndicator(WindowLayout::SortColumn_Restore(column, list->model()->columnCount()), order);
}

void Dlg_Main::SaveList(QTreeView* list, QString& widths, qint64& column, qint64& direction) const
{
    widths = ColumnWidthsText(list);
    const QHeaderView* header = list->header();
    const int section = header->sortIndicatorSection();
    column = section < 0 || section >= list->model()->columnCount() ? -1 : section;
    if (column != -1)
        direction = header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1;
}

void Dlg_Main::ApplyColumnWidths(QTreeView* list, const QString& widths)
{
    const int columns = list->model()->columnCount();
    ColumnFit(list)->SetWidths(WindowLayout::ColumnWidths_Resolve(widths, columns, list->viewport()->width()));
    Interface_FitColumns(list);
}

ListColumnFit* Dlg_Main::ColumnFit(QTreeView* list)
{
    ListColumnFit*& fit = m_ColumnFits[list];
    if (!fit) {
        ListColumnFit::Sharing sharing;
        if (list == LB_Servers) {
            // The start folders whole beside the names: the last connection gives its room up
            // first, cut to its heading where that is enough, else further, but keeping a
            // background upload's stop button. Only then does the start folder give way.
            sharing.Free = ServerListModel::ColumnInitialPath;
            sharing.Yielding = ServerListModel::ColumnLastConnection;
            sharing.YieldingCutTo = ServerListDelegate::StopButtonRoom();
            sharing.ForFree = ServerListModel::ColumnLastConnection;
        } else {
            // Room for 20 characters of a name; the kind gives way before sizes and dates.
            sharing.Free = kFileColumnName;
            sharing.FreeCharacters = 20;
            sharing.BesideFreeText = FileListDelegate::kNameRoom;
            sharing.Yielding = kFileColumnKind;
        }
        fit = new ListColumnFit(list, sharing);
        fit->SetShownWidths([this, list] { return Interface_ColumnShownWidths(list); });
    }
    return fit;
}

void Dlg_Main::Interface_FitColumns(QTreeView* list)
{
    // The others are wanted at least as wide as their heading and their widest text; the "*"
    // column takes what they leave.
    ColumnFit(list)->RaiseWidths(Interface_ColumnLeastWidths(list));
}

QList<int> Dlg_Main::Interface_ColumnLeastWidths(const QTreeView* list) const
{
    const QHeaderView* header = list->header();
    QList<int> least;
    for (int column = 0; column < header->count(); ++column)
        least.append(qMax(0, header->sectionSizeHint(column)));
    const QFontMetrics metrics(list->font());
    auto atLeast = [&](int column, const QStringList& texts, int room) {
        if (column < least.size())
            least[column] = qMax(least[column], ListColumns::WidestText(metrics, texts) + room + kRounding);
    };
    const Date now = Date::Now();
    if (list == LB_Servers) {
        atLeast(ServerListModel::ColumnServer, Server_Names(), ServerListDelegate::kNameRoom);
        atLeast(ServerListModel::ColumnLastConnection,
                ListColumns::DateTexts([&now](const Date& when) {
                    return ServerListModel::Server_LastConnectionText(when, now);
                }, now),
                ServerListDelegate::kTextRoom);
        return least;
    }
    const ListTexts::RowTexts texts(now);
    const QStringList dates = ListColumns::DateTexts([&texts](const Date& when) { return texts.DateText(when); }, now);
    if (list == LB_History) {
        atLeast(2, dates, FileListDelegate::kTextRoom);
        return least;
    }
    const FileKindTexts kinds;
    atLeast(kFileColumnDate, dates, FileListDelegate::kTextRoom);
    atLeast(kFileColumnSize, ListColumns::SizeTexts(), FileListDelegate::kTextRoom);
    atLeast(kFileColumnKind, {kinds.Text(FileKind::Folder), kinds.Text(FileKind::Alias), kinds.Text(FileKind::File)},
            FileListDelegate::kTextRoom);
    return least;
}

QList<int> Dlg_Main::Interface_ColumnShownWidths(const QTreeView* list) const
{
    QList<int> shown(list->model()->columnCount(), -1);
    const QFontMetrics metrics(list->font());
    auto widest = [&](int column, const QStringList& texts, int room) {
        if (column < shown.size())
            shown[column] = texts.isEmpty() ? 0 : ListColumns::WidestText(metrics, texts) + room + kRounding;
    };
    if (list == LB_Servers) {
        QStringList folders;
        QStringList dates;
        for (int row = 0; m_ServerModel && row < m_ServerModel->rowCount(); ++row) {
            folders << m_ServerModel->index(row, ServerListModel::ColumnInitialPath).data().toString();
            dates << m_ServerModel->index(row, ServerListModel::ColumnLastConnection).data().toString();
        }
        widest(ServerListModel::ColumnInitialPath, folders, ServerListDelegate::PathTextRoom());
        widest(ServerListModel::ColumnLastConnection, dates, ServerListDelegate::kTextRoom);
    } else if (const auto* rows = qobject_cast<const FileListModel*>(list->model())) {
        for (const int column : {kFileColumnDate, kFileColumnSize, kFileColumnKind})
            widest(column, rows->ShownTexts(column), FileListDelegate::kTextRoom);
    }
    return shown;
}

QStringList Dlg_Main::Server_Names() const
{
    QStringList names;
    if (m_ServerModel) {
        for (int row = 0; row < m_ServerModel->rowCount(); ++row)
            names << m_ServerModel->index(row, ServerListModel::ColumnServer).data().toString();
    }
    return names;
}

void Dlg_Main::Server_FitNameColumn()
{
    const int widest = ListColumns::WidestText(QFontMetrics(LB_Servers->font()), Server_Names());
    if (widest == m_ServerNamesWidth)
        return;
    m_ServerNamesWidth = widest;
    // A list not laid out yet is fitted when it gets its widths.
    if (!m_PendingWidths.contains(LB_Servers))
        Interface_FitColumns(LB_Servers);
}

QString Dlg_Main::ColumnWidthsText(const QTreeView* list) const
{
    // Not shown yet: the widths it was given.
    const auto pending = m_PendingWidths.constFind(const_cast<QTreeView*>(list));
    if (pending != m_PendingWidths.cend())
        return pending.value();
    // The widths the columns have where the list is wide enough, not those a narrow window
    // made them give way to.
    QList<int> widths;
    if (const ListColumnFit* fit = m_ColumnFits.value(list)) {
        widths = fit->Widths();
    } else {
        const QHeaderView* header = list->header();
        for (int column = 0; column < list->model()->columnCount(); ++column)
            widths.append(header->isSectionHidden(column) ? 0 : header->sectionSize(column));
    }
    // The file lists keep sixteen entries, the columns they never show counting as hidden.
    const int designed = list == LB_Servers ? 3 : 16;
    while (widths.size() < designed)
        widths.append(0);
    return WindowLayout::ColumnWidths_Text(widths);
}

void Dlg_Main::Interface_DrawBackground(QPainter& painter, int width, int height)
{
    const bool modern = App().Status_SystemVersion >= 101000;
    const bool active = Status_WindowActivated;
    int fill = 216;
    int line = 255;
    if (!modern && active) {
        fill = 169;
        line = 169;
    } else if (modern && !active) {
        fill = 226;
    }
    const QColor fillColour(fill, fill, fill);
    kyToolbox::Graph_Gradient(painter, width, 0, height, fillColour, fillColour, QColor(line, line, line));
}

// ---- Pages, busy state and status row

void Dlg_Main::Interface_SelectPanel(qint64 panelIndex)
{
    if (panelIndex == -1) {
        PagePanel1->setCurrentIndex(Status_PreviousPanel == 2 || Status_PreviousPanel == 3
                                        ? 0
                                        : int(Status_PreviousPanel));
    } else {
        Status_PreviousPanel = PagePanel1->currentIndex();
        PagePanel1->setCurrentIndex(int(panelIndex));
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool focused = focus && focus->window() == this && focus->isVisible();
    if (!focused) {
        if (PagePanel1->currentIndex() == 0)
            LB_Servers->setFocus();
        else if (PagePanel1->currentIndex() == 2)
            LB_Files->setFocus();
    }
    RefreshMenus();
}

void Dlg_Main::Interface_ShowProgressBar(bool showBar)
{
    ProgressBar1->setVisible(showBar);
    ST_Items->setVisible(!showBar);
    Status_Idle = !showBar;
    RefreshMenus();
}

void Dlg_Main::Interface_ProcessInitiated(bool abortAllowed, qint64 processCode, FTP_CommandSocket* source)
{
    // A background upload's connection changes only its own server row.
    if (source && source != CurrentConnection()) {
        RefreshMenus();
        return;
    }
    Status_CurrentProcess = processCode;
    if (Status_ConnectionType == 0) {
        LB_Files->setEnabled(false);
        ProgressBar1->setRange(0, 0);
        ProgressBar1->setValue(0);
        ToolbarMain->AbortButton->setEnabled(abortAllowed);
        Interface_ShowProgressBar(true);
    }
    RefreshMenus();
}

void Dlg_Main::Interface_ProcessComplete(const QString& shownText, bool asError, FTP_CommandSocket* source)
{
    if (source && source != CurrentConnection()) {
        source->Reset();
        RefreshMenus();
        return;
    }
    Status_CurrentProcess = -1;
    m_AbortRequested = false;
    if (FTP_CommandSocket* connection = CurrentConnection())
        connection->Reset();
    if (Status_ConnectionType == 0) {
        LB_Files->setEnabled(true);
        ToolbarMain->AbortButton->setEnabled(false);
        LB_Files->setFocus();
        Interface_ShowProgressBar(false);
        Interface_UpdateStatus(shownText, asError);
    }
    RefreshMenus();
}

void Dlg_Main::Interface_UpdateStatus(const QString& shownText, bool asError)
{
    QPalette palette = ST_Status->palette();
    const QColor normal = Interface_IsDark() ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x3E, 0x3E, 0x3E);
    palette.setColor(QPalette::WindowText, asError ? QColor(0xC8, 0x34, 0x00) : normal);
    ST_Status->setPalette(palette);
    m_StatusText = shownText;
    m_StatusIsError = asError;
    ST_Status->setText(WindowLayout::Status_FitText(shownText, ST_Status->width(), int(Status_CharacterSize)));
}

void Dlg_Main::Interface_UpdatePlugStatus(bool isPlugged)
{
    Status_Plugged = isPlugged;
    const qreal scale = devicePixelRatioF();
    CV_ConnectionStatus->SetBackdrop(isPlugged ? ArtworkMain::Icon_Plugged(scale) : ArtworkMain::Icon_Unplugged(scale));
}

void Dlg_Main::Interface_PlayTaskCompleteSound()
{
    const Main& app = App();
    if (app.Prefs_TaskComplete_PlaySound != 1)
        return;
    Seams::PlaySound(PrefsChoices::SoundToPlay(app.Prefs_TaskComplete_Sound));
}

// ---- Selection and focus

int Dlg_Main::Interface_FirstSelectedRow(const QAbstractItemView* list)
{
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return -1;
    int first = -1;
    for (const QModelIndex& index : selection->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void Dlg_Main::Interface_SetFocusedControl(QWidget* control)
{
    FocusedControl = control;
    RefreshMenus();
}

void Dlg_Main::Interface_AnalyseFileSelection(QAbstractItemView* list)
{
    Status_SelectedFilesCount = 0;
    Status_SelectionHasAFolder = false;
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return;
    const bool fileList = list == LB_Files || list == LB_Files_Local;
    for (const QModelIndex& index : selection->selectedRows()) {
        Status_SelectedFilesCount += 1;
        if (fileList && index.data(ListRoles::IsFolder).toBool())
            Status_SelectionHasAFolder = true;
    }
}

// ---- Enabling of menu items and toolbar buttons

void Dlg_Main::Interface_EnableMenuItems()
{
    Guard(QStringLiteral("[Dlg_Main] Interface_EnableMenuItems (method)"), [&] {
        using Focus = EnablingSnapshot::Focus;
        EnablingSnapshot state;
        state.EnableMenuItems = Status_EnableMenuItems;
        state.Page = PagePanel1->currentIndex();
        const QWidget* focus = FocusedControl.data();
        state.FocusedList = focus == nullptr                                          ? Focus::None
                            : focus == LB_Files                                       ? Focus::Files
                            : focus == LB_Files_Local                                 ? Focus::Local
                            : focus == LB_Servers                                     ? Focus::Servers
                            : focus == static_cast<const QWidget*>(LB_History) ? Focus::History
                                                                                      : Focus::None;
        state.ServerRowSelected = Interface_FirstSelectedRow(LB_Servers) != -1;
        state.RemoteRowSelected = Interface_FirstSelectedRow(LB_Files) != -1;
        state.LocalRowSelected = Interface_FirstSelectedRow(LB_Files_Local) != -1;
        state.Idle = Status_Idle;
        if (state.FocusedList == Focus::Files) {
            Interface_AnalyseFileSelection(LB_Files);
            state.RemoteSelectionHasFolder = Status_SelectionHasAFolder;
        }
        if (state.FocusedList == Focus::Local) {
            Interface_AnalyseFileSelection(LB_Files_Local);
            state.LocalSelectionHasFolder = Status_SelectionHasAFolder;
        }
        state.BackAvailable = NavBar->BackButtonEnabled();
        state.ForwardAvailable = NavBar->ForwardButtonEnabled();
        state.OpenEnabled = ToolbarMain->OpenButton->isEnabled();
        state.CloseEnabled = ToolbarMain->CloseButton->isEnabled();
        state.AbortEnabled = ToolbarMain->AbortButton->isEnabled();
        state.Protocol = Status_Protocol;

        const EnablingResult result = Interface_EnablingRules(state);
        if (!result.Apply)
            return;
        MenuBar->SetShortcutOwners(result.KeyOwners);
        for (auto it = result.Items.cbegin(); it != result.Items.cend(); ++it) {
            if (QAction* item = MenuBar->Item(it.key()))
                item->setEnabled(it.value());
        }
        if (QAction* connect = MenuBar->Item(QStringLiteral("ServerConnectMenu"))) {
            if (result.Connect == EnablingResult::ConnectCaption::Connect) {
                connect->setText(GenericMenus::kConnectMenu());
                MenuBar->SetShortcut(QStringLiteral("ServerConnectMenu"), QStringLiteral("Cmd+K"));
            } else if (result.Connect == EnablingResult::ConnectCaption::Disconnect) {
                connect->setText(GenericMenus::kDisconnectMenu());
                MenuBar->SetShortcut(QStringLiteral("ServerConnectMenu"), QStringLiteral("Cmd+U"));
            }
        }
        for (auto it = result.Buttons.cbegin(); it != result.Buttons.cend(); ++it) {
            if (QAction* button = ToolbarMain->Item(it.key()))
                button->setEnabled(it.value());
        }
    });
}

} // namespace quobra
