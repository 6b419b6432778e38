// The main window's server list and accounts: the rows of LB_Servers, the account commands,
// the settings page and the initial-path pop-up.
#include "ui/main_window/Dlg_Main.h"

#include "app/AccountList.h"
#include "app/Main.h"
#include "ftp/cTransferProgressData.h"
#include "platform/Exceptions.h"
#include "platform/TextValue.h"
#include "texts/GenericMenus.h"
#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"
#include "texts/kAlerts.h"
#include "texts/kStandardButtons.h"
#include "texts/kStatus.h"
#include "ui/artwork/ArtworkAccounts.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/controls/OneLineValidator.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/cPathListBox.h"
#include "ui/dialogs/Dlg_NewServer.h"
#include "ui/main_window/ServerListDelegate.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/main_window/ServerSettings.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/navbar/cNavBar.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Alert.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeView>

#include <functional>

namespace quobra {

namespace {

// Hands a widget's events to the window before the widget sees them.
class EventHook : public QObject
{
public:
    // The hook is a child of the object passed in, so Qt deletes it with that object. No separate
    // cleanup is needed for any hook installed below.
    EventHook(QObject* parent, std::function<bool(QEvent*)> handler)
        : QObject(parent)
        , Handler(std::move(handler))
    {
    }

protected:
    // The watched object is ignored, so one handler can serve both a view and its viewport.
    // Returning true stops the event before the widget sees it; false lets it through.
    bool eventFilter(QObject*, QEvent* event) override { return Handler(event); }

private:
    std::function<bool(QEvent*)> Handler;
};

// Plays the sound with an empty name. Every refused command in this file calls it instead of
// showing an alert.
void Beep()
{
    Seams::PlaySound(QString());
}

// Selects a pop-up's row and runs its change handling once, also when the row was selected
// already (the pop-up itself says nothing then).
void SelectRow(QComboBox* popup, int row, const std::function<void()>& handling)
{
    {
        // Blocks currentIndexChanged only while the index is set. Without this, a real change
        // would run the handling twice: once from the signal and once below.
        const QSignalBlocker quiet(popup);
        popup->setCurrentIndex(row);
    }
    // Runs after the blocker's scope ends, whether or not the index moved.
    handling();
}

// The layout item right of a widget in its row (the gap before the next control).
QLayoutItem* GapAfter(QLayout* layout, QWidget* widget)
{
    // Recursing into a widget item yields a null layout, which ends that branch here.
    if (!layout)
        return nullptr;
    // Found directly in this layout: the next item is the gap. itemAt returns null when the widget
    // is last.
    const int at = layout->indexOf(widget);
    if (at >= 0)
        return layout->itemAt(at + 1);
    // Searches nested layouts depth first; the first layout holding the widget wins.
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayoutItem* found = GapAfter(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

// ---- The list and the Accounts file

void Dlg_Main::Server_BindControls()
{
    // Keys reach the list, the mouse its viewport.
    LB_Servers->installEventFilter(new EventHook(LB_Servers, [this](QEvent* event) {
        // Only key presses are examined. LB_Servers_KeyDown returns true just for Backspace or
        // Delete with a selected row, so every other key still reaches the view.
        return event->type() == QEvent::KeyPress && LB_Servers_KeyDown(static_cast<QKeyEvent*>(event));
    }));
    // Without tracking, the viewport would get moves only while a button is held. The stop
    // button's hover look needs moves with no button down.
    LB_Servers->viewport()->setMouseTracking(true);
    LB_Servers->viewport()->installEventFilter(new EventHook(LB_Servers, [this](QEvent* event) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Remembers whether the window took this press. The later moves and the release then
            // follow the same owner, so the view never sees half a gesture.
            m_ServerPressTaken = LB_Servers_MouseDown(mouse);
            return m_ServerPressTaken;
        case QEvent::MouseButtonDblClick:
            // The second press of a double click on a zone of its own is one more press there.
            if (LB_Servers_MouseDown(mouse)) {
                m_ServerPressTaken = true;
                return true;
            }
            // A left double click outside any zone of its own connects. It is consumed, so the
            // view does not also start an in-place edit.
            if (mouse->button() == Qt::LeftButton) {
                LB_Servers_DoublePressed(mouse->modifiers());
                return true;
            }
            return false;
        case QEvent::MouseMove:
            // Hover is tracked only with no button held. While a taken press is held, moves are
            // swallowed so the view does not drag-select.
            if (mouse->buttons() == Qt::NoButton)
                LB_Servers_MouseMove(mouse);
            return m_ServerPressTaken;
        case QEvent::MouseButtonRelease:
            // A release whose press the view handled goes back to the view.
            if (!m_ServerPressTaken)
                return false;
            m_ServerPressTaken = false;
            LB_Servers_MouseUp(mouse);
            return true;
        // Clears a hover highlight when the pointer leaves. A pressed button keeps its state, so
        // the release can still be judged by LB_Servers_MouseUp.
        case QEvent::Leave:
            if (m_ServerDelegate && m_ServerDelegate->StopButton.Status_Upload_AbortBtnRolledOver
                && !m_ServerDelegate->StopButton.Status_Upload_AbortBtnMouseDown) {
                m_ServerDelegate->StopButton = ServerRowStopButton();
                LB_Servers->viewport()->update();
            }
            return false;
        default:
            return false;
        }
    }));

    // Each bar's signals are passed on with the bar itself as the sender argument.
    connect(NavBar_Servers, &cNavBar::HeadingButton, this, [this] { NavBar_Servers_HeadingButton(NavBar_Servers); });
    connect(NavBar_Servers, &cNavBar::ActionMenu, this, [this] { NavBar_Servers_ActionMenu(NavBar_Servers); });
    connect(NavBar_Settings, &cNavBar::HeadingButton, this, [this] { NavBar_Settings_HeadingButton(NavBar_Settings); });
    connect(NavBar_Settings, &cNavBar::ActionMenu, this, [this] { NavBar_Settings_ActionMenu(NavBar_Settings); });

    // currentIndexChanged also fires on changes made by code. That is why Server_Populate and
    // SelectRow block it while they set rows.
    connect(PM_Protocol, &QComboBox::currentIndexChanged, this, [this] { PM_Protocol_SelectionChanged(PM_Protocol); });
    connect(PM_Security, &QComboBox::currentIndexChanged, this, [this] { PM_Security_SelectionChanged(PM_Security); });
    connect(PM_Login, &QComboBox::currentIndexChanged, this, [this] { PM_Login_SelectionChanged(PM_Login); });
    connect(PB_Save, &QPushButton::clicked, this, [this] { PB_Save_Pressed(PB_Save); });
    connect(PB_Cancel, &QPushButton::clicked, this, [this] { PB_Cancel_Pressed(PB_Cancel); });
    connect(PB_Password, &QPushButton::clicked, this, [this] { PB_Password_Pressed(PB_Password); });

    // A row the user selects in the favourite folders is the start folder they pick.
    auto userInput = [this](QEvent* event) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_PathsUserInput = true;
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            // A button acts on its release: a row it adds is not picked.
            m_PathsUserInput = false;
            break;
        default:
            break;
        }
        return false;
    };
    // Keys are delivered to the list and mouse events to its viewport, so both need the hook.
    LB_Paths->installEventFilter(new EventHook(LB_Paths, userInput));
    LB_Paths->viewport()->installEventFilter(new EventHook(LB_Paths, userInput));
    // Selection changes made by code, with no press in progress, leave m_PathPicked as it was.
    connect(LB_Paths->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_PathsUserInput)
            m_PathPicked = true;
    });

    // A TAB or line end would split the account's line in the Accounts file: refused as typed.
    for (QLineEdit* field : {ED_Name, ED_Site, ED_Port, ED_User, ED_Password, ED_BaseURL})
        field->setValidator(OneLine::NewValidator(field));

    // The pop-ups' first rows were selected before anything listened: a fresh page shows the
    // FTP and Password states.
    PM_Protocol_SelectionChanged(PM_Protocol);
    // Together with the protocol call above, this sets the port, passive switch, security, login
    // label and Browse button to match the pop-ups.
    PM_Login_SelectionChanged(PM_Login);
}

// The model, delegate, hooks and connections are made only on the first call. Later calls reload
// the accounts and copy the save flag, and rely on the existing model to show them.
void Dlg_Main::Server_LoadList()
{
    Status_LoadingList = true;
    AccountList& accounts = App().Accounts();
    accounts.Server_LoadList();
    if (!m_ServerModel) {
        QHeaderView* header = LB_Servers->header();
        // Defaults to this window's own indicator, used when no other window has a list yet.
        int column = header->sortIndicatorSection();
        Qt::SortOrder order = header->sortIndicatorOrder();
        // The accounts are in the order another window shows them; a new window follows it.
        for (const QPointer<Dlg_Main>& other : std::as_const(App().OpenedDoc)) {
            if (other && other != this && other->m_ServerModel) {
                column = other->LB_Servers->header()->sortIndicatorSection();
                order = other->LB_Servers->header()->sortIndicatorOrder();
                break;
            }
        }

        // Parented to this window, so the model is deleted with it.
        m_ServerModel = new ServerListModel(accounts, this);
        SetListRows(LB_Servers, m_ServerModel);
        m_ServerDelegate = new ServerListDelegate(LB_Servers);
        LB_Servers->setItemDelegate(m_ServerDelegate);
        connect(LB_Servers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { LB_Servers_SelectionChanged(); });
        // The name column is refitted after each insert, reset or data change, so renamed or added
        // accounts stay readable.
        connect(m_ServerModel, &QAbstractItemModel::rowsInserted, this, [this] { Server_FitNameColumn(); });
        connect(m_ServerModel, &QAbstractItemModel::modelReset, this, [this] { Server_FitNameColumn(); });
        connect(m_ServerModel, &QAbstractItemModel::dataChanged, this, [this] { Server_FitNameColumn(); });
        // Called only inside this first-time branch. A second call would install duplicate hooks
        // and connections.
        Server_BindControls();

        // The list is sorted as part of reading it, which writes nothing.
        header->setSortIndicator(column, order);
        // setSortingEnabled(true) sorts at once by the indicator set above. The accounts' flag is
        // raised only for that call.
        accounts.Status_LoadingList = true;
        LB_Servers->setSortingEnabled(true);
        accounts.Status_LoadingList = false;
        // A column chosen here orders every window's list: their headings show it too.
        connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder direction) {
            for (const QPointer<Dlg_Main>& other : std::as_const(App().OpenedDoc)) {
                if (!other || other == this || !other->m_ServerModel)
                    continue;
                QHeaderView* theirs = other->LB_Servers->header();
                if (theirs->sortIndicatorSection() != section || theirs->sortIndicatorOrder() != direction)
                    theirs->setSortIndicator(section, direction);
            }
        });
    }
    // Copied after each load, so the window sees the flag the latest read left.
    gForceSaveList = accounts.gForceSaveList;
    Status_LoadingList = false;
}

void Dlg_Main::Server_SaveList()
{
    App().Accounts().Server_SaveList();
}

// True as soon as any row has a progress record. False before the list is loaded.
bool Dlg_Main::Server_UploadInProgress() const
{
    if (!m_ServerModel)
        return false;
    for (int row = 0; row < m_ServerModel->rowCount(); ++row) {
        if (m_ServerModel->Progress(row))
            return true;
    }
    return false;
}

// -1 when nothing is selected or there is no selection model. With several rows selected, the
// first entry of selectedRows counts.
qint64 Dlg_Main::Server_SelectedRow() const
{
    const QItemSelectionModel* selection = LB_Servers->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// ---- Account commands

void Dlg_Main::Server_SelectAccount(const FTP_Server& account)
{
    // Before the list is loaded there is nothing to select.
    if (!m_ServerModel)
        return;
    const QModelIndex row = m_ServerModel->IndexOf(account);
    // ClearAndSelect with Rows leaves exactly this row selected. That fires selectionChanged,
    // which updates the Open button and the menus.
    LB_Servers->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LB_Servers->scrollTo(row);
}

FTP_ServerPtr Dlg_Main::Server_AddToList(const FTP_ServerPtr& account)
{
    // The account list returns the stored account or null when it refuses. Only a stored one is
    // selected.
    const FTP_ServerPtr stored = App().Accounts().Server_AddToList(account);
    if (stored)
        Server_SelectAccount(*stored);
    return stored;
}

bool Dlg_Main::Server_Update(const FTP_ServerPtr& account)
{
    // A refused update changes neither the list nor its selection.
    if (!App().Accounts().Server_Update(account))
        return false;
    Server_SelectAccount(*account);
    return true;
}

void Dlg_Main::Server_New()
{
    // Cleared first, so a name left from an earlier use cannot be read as this prompt's answer.
    App().Transfer_Str_Data.clear();
    {
        // The dialog is scoped so it is closed and destroyed before its answer is read.
        Dlg_NewServer prompt(this);
        // The prompt's name field is held to one line, like the page's fields.
        prompt.ED_Name->setValidator(OneLine::NewValidator(prompt.ED_Name));
        Seams::ExecDialog(&prompt);
    }
    const QString name = App().Transfer_Str_Data;
    // Cancelled: the page keeps the account it was showing, and Save still goes to it.
    if (name.trimmed().isEmpty() || OneLine::BreaksLine(name))
        return;
    // With no index, ID or base, PB_Save_Pressed finds no current account and adds the page as a
    // new one.
    Status_SelectedServerIndex = -1;
    Status_SelectedServerUniqueID.clear();
    m_SettingsBase.reset();
    Interface_ResetSettingsPanel();
    // Panel 1 is the settings page and panel 0 the list, as Save and Cancel use them.
    Interface_SelectPanel(1);
    ED_Name->setText(name);
    ED_Site->setFocus();
}

void Dlg_Main::Server_Edit(qint64 row)
{
    // The row is stored even when no account is found there.
    Status_SelectedServerIndex = row;
    // Without a model or an account at the row (for example when no row is selected), the command
    // only beeps.
    const FTP_ServerPtr account = m_ServerModel ? m_ServerModel->Account(int(row)) : nullptr;
    if (!account) {
        Beep();
        return;
    }
    // Save later finds the account by this ID, not by row, so resorting or edits in other windows
    // do not redirect it.
    Status_SelectedServerUniqueID = account->UniqueID;
    Server_Populate(account);
    Interface_SelectPanel(1);
    ED_Name->setFocus();
    ED_Name->selectAll();
}

void Dlg_Main::Server_Delete(qint64 row)
{
    const FTP_ServerPtr account = m_ServerModel ? m_ServerModel->Account(int(row)) : nullptr;
    if (!account)
        return;
    // Only an answer of 1 deletes. Any other answer leaves the account.
    const int answer = kyToolbox::Interface_ShowAlert(
        3, GenericStrings::kCaution(), kAlerts::kAlert_DeleteServer(), QString(), kStandardButtons::kOkBtn(),
        kStandardButtons::kCancelBtn(), QString(), true, false, this, false);
    if (answer == 1)
        App().Accounts().Server_Delete(*account);
}

void Dlg_Main::Server_Duplicate(qint64 row)
{
    const FTP_ServerPtr account = m_ServerModel ? m_ServerModel->Account(int(row)) : nullptr;
    if (!account)
        return;
    // The copy is selected only when the account list returns it.
    if (const FTP_ServerPtr copy = App().Accounts().Server_Duplicate(*account))
        Server_SelectAccount(*copy);
}

void Dlg_Main::Server_Rename(qint64 row)
{
    if (!m_ServerModel)
        return;
    // Opens the in-place editor on the Server cell. An invalid row does nothing.
    const QModelIndex index = m_ServerModel->index(int(row), ServerListModel::ColumnServer);
    if (index.isValid())
        LB_Servers->edit(index);
}

// ---- The settings page

void Dlg_Main::Server_Populate(const FTP_ServerPtr& account)
{
    // A null account leaves the page as it was.
    if (!account)
        return;
    const bool sftp = account->Protocol == FTP_Server::ProtocolSFTP;
    {
        // Only an SFTP account shows an SFTP row: the page makes no new SFTP accounts.
        const QSignalBlocker quiet(PM_Protocol);
        // The pop-up normally has three rows. A fourth, SFTP row is added or dropped here with
        // signals blocked, so no protocol handling runs before the fields are filled.
        if (sftp && PM_Protocol->count() == 3)
            PM_Protocol->addItem(Multilingua::kProtocol_SFTP(), FTP_Server::ProtocolSFTP);
        else if (!sftp && PM_Protocol->count() > 3)
            PM_Protocol->removeItem(3);
    }
    ED_Name->setText(account->Name);
    ED_Site->setText(account->Address);
    // The stored code is used as a row and clamped to the pop-up. With four rows, code 7 selects
    // row 3 and a negative code selects row 0. The handling then sets the protocol's port text and
    // security.
    SelectRow(PM_Protocol, int(qBound<qint64>(0, account->Protocol, qint64(PM_Protocol->count() - 1))),
              [this] { PM_Protocol_SelectionChanged(PM_Protocol); });
    // Set after SelectRow because the protocol handling overwrites ED_Port with the protocol's
    // port text.
    ED_Port->setText(QString::number(account->Port));

    // Rows are rebuilt from the account's Paths in stored order.
    Interface_PathList_Reset();
    for (qsizetype i = 0; i < account->Paths.size(); ++i)
        Interface_PathList_AddRow(i, account->Paths.at(i));

    // SFTP has no passive mode: its switch stays off, whatever the account stores.
    if (!sftp)
        CS_PassiveMode->SetValue(account->TransferMode);
    ED_User->setText(account->UserID);
    ED_Password->setText(account->Password);
    ED_BaseURL->setText(account->BaseURL);
    CS_ShowHiddenFiles->SetValue(account->HiddenFilesVisible);
    // Set after the protocol handling, which may already have chosen a security row. A plain FTP
    // account is then forced back to row 0 whatever it stores.
    PM_Security->setCurrentIndex(ServerSettings::SecurityRow(account->SelectedSecurity));
    if (account->Protocol == FTP_Server::ProtocolFTP)
        PM_Security->setCurrentIndex(0);
    CS_StayConnected->SetValue(account->StayConnected);
    // Clamped like the protocol. The handling sets the label, echo mode, gap and Browse button for
    // the login kind.
    SelectRow(PM_Login, int(qBound<qint64>(0, account->LoginUsing, qint64(PM_Login->count() - 1))),
              [this] { PM_Login_SelectionChanged(PM_Login); });

    // What Save compares with: a value left as shown here keeps the account's own.
    m_SettingsBase = FTP_GetServerFromSettings();
    // The rows and selections made above are not the user's picks.
    m_PathPicked = false;
}

// Resets the page for a new account. The Name field is left to Server_New, which fills it right
// after.
void Dlg_Main::Interface_ResetSettingsPanel()
{
    ED_Site->clear();
    ED_User->clear();
    ED_Password->clear();
    Interface_PathList_Reset();
    m_PathPicked = false;
    {
        const QSignalBlocker quiet(PM_Protocol);
        // Removes every row past the first three, that is the SFTP row an earlier account added.
        while (PM_Protocol->count() > 3)
            PM_Protocol->removeItem(PM_Protocol->count() - 1);
    }
    // Row 0 runs the protocol handling. The port and passive values set below then override
    // whatever it chose.
    SelectRow(PM_Protocol, 0, [this] { PM_Protocol_SelectionChanged(PM_Protocol); });
    ED_Port->setText(QStringLiteral("21"));
    CS_PassiveMode->SetValue(true);
    ED_BaseURL->clear();
}

void Dlg_Main::PM_Protocol_SelectionChanged(QComboBox* popup)
{
    // The code comes from the row's visible text, not its index, so it does not depend on row
    // order.
    Interface_ApplyProtocol(ServerSettings::ProtocolCode(popup->currentText()));
}

void Dlg_Main::Interface_ApplyProtocol(qint64 protocol)
{
    const ServerSettings::ProtocolLook look = ServerSettings::ProtocolLookOf(protocol);
    ED_Port->setText(look.PortText);
    // When the look gives no passive value, the switch keeps its current state.
    if (look.Passive)
        CS_PassiveMode->SetValue(*look.Passive);
    CS_PassiveMode->setEnabled(look.PassiveEnabled);
    // A protocol without security gets row 0. One with security moves from row 0 or 1 to the
    // Automatic row; a row above 1 is kept. Switching FTP to a secure protocol thus starts at
    // Automatic.
    if (!look.SecurityEnabled)
        PM_Security->setCurrentIndex(0);
    else if (PM_Security->currentIndex() <= 1)
        PM_Security->setCurrentIndex(ServerSettings::kSecurityAutomaticRow);
    PM_Security->setEnabled(look.SecurityEnabled);
    ST_Security->setEnabled(look.SecurityEnabled);
}

void Dlg_Main::PM_Security_SelectionChanged(QComboBox*)
{
    // The security is read only when the page becomes an account.
}

void Dlg_Main::PM_Login_SelectionChanged(QComboBox* popup)
{
    // The code is read from the row's text, as for the protocol.
    const qint64 login = ServerSettings::LoginCode(popup->currentText());
    const bool keyFile = login == FTP_Server::LoginKeyFile;
    // Only the password and key-file kinds change the label. Other kinds keep whichever label was
    // last set.
    if (login == FTP_Server::LoginPassword)
        ST_LoginUsing->setText(GenericStrings::kPasswordLabel());
    else if (keyFile)
        ST_LoginUsing->setText(Multilingua::kKeyFileLabel());
    // Anonymous login disables the user field. The password field stays enabled for every kind.
    ED_User->setEnabled(login != FTP_Server::LoginAnonymous);
    ED_Password->setEnabled(true);
    // Only a password is masked, so a key-file path stays readable.
    ED_Password->setEchoMode(login == FTP_Server::LoginPassword ? QLineEdit::Password : QLineEdit::Normal);
    // The key-file path ends 5 points before Browse; otherwise the field is as wide as the name.
    if (QLayoutItem* gap = GapAfter(GroupBox1->layout(), ED_Password)) {
        if (QSpacerItem* spacer = gap->spacerItem()) {
            spacer->changeSize(keyFile ? 5 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            GroupBox1->layout()->invalidate();
        }
    }
    // Browse shows only for key-file login.
    PB_Password->setVisible(keyFile);
}

void Dlg_Main::PB_Save_Pressed(QPushButton*)
{
    // The button takes no focus: a folder still being typed is taken as it stands.
    LB_Paths->CommitEditing();
    // Read after CommitEditing, so the path list includes the folder just typed.
    const FTP_ServerPtr page = FTP_GetServerFromSettings();
    // A new account has no ID, so no lookup is made.
    const FTP_ServerPtr current = Status_SelectedServerUniqueID.isEmpty()
        ? nullptr
        : App().Accounts().Find(Status_SelectedServerUniqueID);
    bool stored = false;
    // MergeEdit gets the snapshot taken on Populate, the page now, the account as stored now, and
    // a start folder only if the user picked one.
    if (current && m_SettingsBase) {
        stored = Server_Update(ServerSettings::MergeEdit(*m_SettingsBase, *page, *current,
                                                         Interface_PathList_PickedPath()));
    } else {
        // A new account, or one deleted in another window while this page showed it: what
        // the page shows is kept as an account of its own.
        if (!Status_SelectedServerUniqueID.isEmpty())
            page->UniqueID = Status_SelectedServerUniqueID;
        stored = Server_AddToList(page) != nullptr;
        if (stored)
            Status_SelectedServerUniqueID = page->UniqueID;
    }
    // A refused save beeps and leaves the page open with its values.
    if (!stored) {
        Beep();
        return;
    }
    Interface_SelectPanel(0);
}

void Dlg_Main::PB_Cancel_Pressed(QPushButton*)
{
    // The page's values stay in its fields; the next Populate or reset replaces them.
    Interface_SelectPanel(0);
}

void Dlg_Main::PB_Password_Pressed(QPushButton*)
{
    // An open-file request, so only an existing file can be chosen.
    Seams::FileRequest request;
    request.kind = Seams::FileRequest::OpenFile;
    request.parent = this;
    request.caption = GenericStrings::kSelectFile();
    const QString path = Seams::ChooseOne(request);
    // An empty answer leaves the field as it was.
    if (path.isEmpty())
        return;
    // A file name with a TAB or line end could not be stored with the account.
    if (OneLine::BreaksLine(path)) {
        Beep();
        return;
    }
    // Shown with the platform's separators, for example backslashes on Windows.
    ED_Password->setText(QDir::toNativeSeparators(path));
}

// ---- LB_Servers' events

void Dlg_Main::LB_Servers_SelectionChanged()
{
    // Open is enabled only while a row is selected; the menus are refreshed to match.
    ToolbarMain->OpenButton->setEnabled(Server_SelectedRow() != -1);
    App().Interface_RefreshMenus();
}

void Dlg_Main::LB_Servers_DoublePressed(Qt::KeyboardModifiers modifiers)
{
    // Ctrl plus double click edits the selected row instead of connecting.
    if (modifiers & Qt::ControlModifier) {
        Server_Edit(Server_SelectedRow());
        return;
    }
    // An enabled Close button means this window is already connected, so a double click does
    // nothing.
    if (ToolbarMain->CloseButton->isEnabled())
        return;
    // No account to connect to: nothing changes.
    if (!FTP_GetServer())
        return;
    // The buttons are switched before Server_Connect runs, so Open cannot be used again meanwhile.
    ToolbarMain->OpenButton->setEnabled(false);
    ToolbarMain->CloseButton->setEnabled(true);
    App().Interface_RefreshMenus();
    Server_Connect(0, QString());
}

bool Dlg_Main::LB_Servers_KeyDown(QKeyEvent* event)
{
    // Without a selected row, or for any other key, false lets the view handle the key.
    const qint64 row = Server_SelectedRow();
    if (row == -1 || (event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete))
        return false;
    Server_Delete(row);
    return true;
}

bool Dlg_Main::LB_Servers_MouseDown(QMouseEvent* event)
{
    // The position is in viewport coordinates, since the hook sits on the viewport.
    const QPoint at = event->position().toPoint();
    const QModelIndex index = LB_Servers->indexAt(at);
    const int row = index.isValid() ? index.row() : -1;
    // The column comes from the header by x alone. Below the last row, the column is still found
    // while the row is -1.
    const int column = LB_Servers->header()->logicalIndexAt(at.x());
    // Focus is set only when it moved. The window's record of the focused control is updated every
    // time.
    if (FocusedControl != LB_Servers)
        LB_Servers->setFocus(Qt::MouseFocusReason);
    Interface_SetFocusedControl(LB_Servers);

    // A right press anywhere opens the list's context menu and is consumed.
    if (event->button() == Qt::RightButton) {
        Interface_CM_Servers(false);
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    // The path pop-up zone of a cell is tried before the stop button.
    if (index.isValid()) {
        const QRect cell = LB_Servers->visualRect(index);
        if (LB_Servers_CellPressed(row, column, at.x() - cell.left(), at.y() - cell.top()))
            return true;
    }
    // Outside the last-connection column, the press goes to the view for normal selection.
    if (column != ServerListModel::ColumnLastConnection || !m_ServerDelegate)
        return false;

    // The stop button of a background upload: a press in its zone belongs to it, on any row.
    ServerRowStopButton& stop = m_ServerDelegate->StopButton;
    // The zone is measured from the viewport's right edge, so it does not depend on the row.
    const bool onButton = at.x() >= ServerListDelegate::StopButtonZoneStart(LB_Servers->viewport()->width());
    stop.Status_Upload_AbortBtnDepressed = onButton;
    stop.Status_Upload_AbortBtnMouseDown = onButton;
    const FTP_ServerPtr account = m_ServerModel->Account(row);
    // The account ID is recorded only for a press on the button. MouseUp compares it with the
    // release row.
    stop.Status_Upload_AbortBtnAccount = onButton && account ? account->UniqueID : QString();
    LB_Servers->viewport()->update();
    // A press beside the button returns false, so the view still selects the row.
    return onButton;
}

void Dlg_Main::LB_Servers_MouseMove(QMouseEvent* event)
{
    // Any hover move clears the upload target folder, whichever column it is in.
    Status_Upload_TargetFolder.clear();
    const QPoint at = event->position().toPoint();
    if (!m_ServerDelegate || LB_Servers->header()->logicalIndexAt(at.x()) != ServerListModel::ColumnLastConnection)
        return;
    ServerRowStopButton& stop = m_ServerDelegate->StopButton;
    // Copied before the update, so the old and new looks can be compared.
    const ServerRowStopButton before = stop;
    if (at.x() < ServerListDelegate::StopButtonZoneStart(LB_Servers->viewport()->width())) {
        stop.Status_Upload_AbortBtnRolledOver = false;
        stop.Status_Upload_AbortBtnDepressed = false;
        stop.Status_Upload_AbortBtnAccount.clear();
    } else {
        const FTP_ServerPtr account = m_ServerModel->Account(LB_Servers->indexAt(at).row());
        stop.Status_Upload_AbortBtnRolledOver = true;
        stop.Status_Upload_AbortBtnDepressed = stop.Status_Upload_AbortBtnMouseDown;
        stop.Status_Upload_AbortBtnAccount = account ? account->UniqueID : QString();
    }
    // The viewport is repainted only when the button's look or the account under the pointer
    // changed, not on every move.
    if (ServerListDelegate::LookOf(before, before.Status_Upload_AbortBtnAccount)
            != ServerListDelegate::LookOf(stop, before.Status_Upload_AbortBtnAccount)
        || before.Status_Upload_AbortBtnAccount != stop.Status_Upload_AbortBtnAccount)
        LB_Servers->viewport()->update();
}

void Dlg_Main::LB_Servers_MouseUp(QMouseEvent* event)
{
    if (!m_ServerDelegate)
        return;
    ServerRowStopButton& stop = m_ServerDelegate->StopButton;
    const QPoint at = event->position().toPoint();
    if (LB_Servers->header()->logicalIndexAt(at.x()) == ServerListModel::ColumnLastConnection) {
        // A release anywhere in the pressed row's last column stops its upload.
        const FTP_ServerPtr account = m_ServerModel->Account(LB_Servers->indexAt(at).row());
        // Null when the account has no upload in progress.
        const auto record = account ? m_ServerModel->Progress(account->UniqueID) : nullptr;
        // All of these must hold: the press began on the button and is still depressed, and it was
        // made on the same account, compared case-insensitively. A release over another row finds
        // a different ID and stops nothing.
        if (record && stop.Status_Upload_AbortBtnMouseDown && stop.Status_Upload_AbortBtnDepressed
            && stop.Status_Upload_AbortBtnAccount.compare(account->UniqueID, Qt::CaseInsensitive) == 0) {
            // The row shows the cancelling status before the stop is requested.
            record->SetStatusString(kStatus::kStatus_CancellingTransfer());
            m_ServerModel->RefreshProgress(account->UniqueID);
            Background_Stop(record->FTPCommandSocket);
        }
    }
    // The pressed state ends with every release, in any column, and the button is repainted.
    stop.Status_Upload_AbortBtnMouseDown = false;
    LB_Servers->viewport()->update();
}

bool Dlg_Main::LB_Servers_CellPressed(qint64 row, qint64 column, int x, int y)
{
    // The zone test uses the press position within the cell and the row's height.
    const QModelIndex index = m_ServerModel ? m_ServerModel->index(int(row), int(column)) : QModelIndex();
    if (!index.isValid() || !ServerListDelegate::InPathPopUpZone(int(column), x, y, LB_Servers->visualRect(index).height()))
        return false;
    const FTP_ServerPtr account = m_ServerModel->Account(int(row));
    QMenu menu(this);
    // The menu has None (tag -2), one entry per path (tag = its index), a separator (tag -1), then
    // Add. With two paths there are five entries: None, path 0, path 1, separator, Add.
    Server_ShowPathList(row, &menu);
    const QList<QAction*> entries = menu.actions();
    // With fewer than two entries the menu is not shown, but the press is still taken.
    if (entries.size() < 2 || !account)
        return true;
    QAction* none = entries.first();
    QAction* add = entries.last();

    // The entry of the account's start folder carries the check mark (letter case counts).
    QAction* current = nullptr;
    if (account->InitialPath.trimmed().isEmpty()) {
        current = none;
    } else {
        // mid(1, size - 3) skips None, the separator and Add. In the five-entry example it yields
        // path 0 and path 1.
        for (QAction* entry : entries.mid(1, entries.size() - 3)) {
            // Each entry is matched through the path its tag indexes. A start folder that is not
            // among the paths gets no check mark.
            if (account->Paths.value(entry->data().toInt()) == account->InitialPath) {
                current = entry;
                break;
            }
        }
    }
    if (current) {
        current->setCheckable(true);
        current->setChecked(true);
    }

    // Null when the menu is dismissed.
    QAction* chosen = Seams::ChooseFromMenu(&menu, QCursor::pos());
    if (!chosen || !entries.contains(chosen) || chosen->isSeparator())
        return true;
    // Identified by pointer, not tag, because Add's tag 0 equals the first path's tag.
    if (chosen == add) {
        Server_Edit(row);
        LB_Paths->setFocus();
        // The last row is the add row, so the empty folder row goes just above it.
        Interface_PathList_AddRow(LB_Paths->topLevelItemCount() - 1, QString());
        // The folder typed there becomes the start folder.
        m_PathPicked = true;
    } else if (chosen == none) {
        // Choosing None clears the start folder.
        App().Accounts().Server_SetInitialPath(*account, QString());
    } else {
        App().Accounts().Server_SetInitialPath(*account, account->Paths.value(chosen->data().toInt()));
    }
    return true;
}

void Dlg_Main::Server_ShowPathList(qint64 row, QMenu* menu)
{
    Guard(QStringLiteral("[Dlg_Main] Server_ShowPathList (method)"), [&] {
        // The build runs inside Guard under this method's label.
        const FTP_ServerPtr account = RequireObject(m_ServerModel, "server list")->Account(int(row));
        RequireObject(account.get(), "account");
        // A caption shows "&" only when doubled.
        auto entry = [menu](const QString& text, int tag, const QString& icon) {
            QAction* action = menu->addAction(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
            action->setData(tag);
            if (!icon.isEmpty())
                action->setIcon(ArtworkAccounts::MenuIcon(icon));
            return action;
        };
        // The tags let Server_Pressed map path entries back to account->Paths.
        entry(GenericMenus::kNoneItem(), -2, QStringLiteral("Icon_Menu_Folder"));
        for (qsizetype i = 0; i < account->Paths.size(); ++i)
            entry(account->Paths.at(i), int(i), QStringLiteral("Icon_Menu_Folder"));
        menu->addSeparator()->setData(-1);
        entry(kStandardButtons::kAddAsBtn(), 0, QStringLiteral("Icon_Menu_Add"));
    });
}

// ---- LB_Paths, the favourite folders

void Dlg_Main::Interface_PathList_AddRow(qint64 row, const QString& path)
{
    LB_Paths->Interface_PathList_AddRow(int(row), path);
}

void Dlg_Main::Interface_PathList_RemoveRow(qint64 row)
{
    LB_Paths->Interface_PathList_RemoveRow(int(row));
}

void Dlg_Main::Interface_PathList_ListButtonAction(qint64 row, qint64 x, qint64 y)
{
    LB_Paths->Interface_PathList_ListButtonAction(int(row), int(x), int(y));
}

void Dlg_Main::Interface_PathList_UpdateListButton(qint64 row, qint64 x, qint64 y)
{
    LB_Paths->Interface_PathList_UpdateListButton(int(row), int(x), int(y));
}

void Dlg_Main::Interface_PathList_Reset()
{
    LB_Paths->Interface_PathList_Reset();
}

QString Dlg_Main::Interface_PathList_Serialize()
{
    // Sorted before joining with TAB. For example, "/b" and "/a" give "/a<TAB>/b".
    QStringList paths = LB_Paths->Paths();
    DialogFrame::SortAscending(paths);
    return paths.join(QLatin1Char('\t'));
}

QString Dlg_Main::Interface_PathList_SelectedPath() const
{
    const QList<QTreeWidgetItem*> selected = LB_Paths->selectedItems();
    if (selected.isEmpty())
        return QString();
    // The last row is the add row, which is not a folder.
    const int row = LB_Paths->indexOfTopLevelItem(selected.first());
    // The add row is never a folder.
    return row < LB_Paths->topLevelItemCount() - 1 ? selected.first()->text(1).trimmed() : QString();
}

std::optional<QString> Dlg_Main::Interface_PathList_PickedPath() const
{
    // Empty unless the user picked the row. std::nullopt tells MergeEdit that no start folder was
    // chosen on the page.
    const QString path = Interface_PathList_SelectedPath();
    if (!m_PathPicked || path.isEmpty())
        return std::nullopt;
    return path;
}

// ---- The page bars

void Dlg_Main::NavBar_Servers_HeadingButton(cNavBar*)
{
    // Both bars' heading buttons start a new account.
    Server_New();
}

void Dlg_Main::NavBar_Servers_ActionMenu(cNavBar*)
{
    Interface_CM_Servers(true);
}

void Dlg_Main::NavBar_Settings_HeadingButton(cNavBar*)
{
    Server_New();
}

void Dlg_Main::NavBar_Settings_ActionMenu(cNavBar*)
{
    Interface_CM_Server(true);
}

} // namespace quobra
