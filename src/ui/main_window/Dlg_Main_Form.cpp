// The main window's form: its controls, their pages and layout, and the small handlers the
// form binds.
#include "ui/main_window/Dlg_Main.h"

#include "app/Main.h"
#include "ftp/FTP_CommandSocket.h"
#include "ftp/FTP_InterfaceHandler.h"
#include "model/FTP_DirectoryItemParser.h"
#include "sftp/SFTP_Socket.h"
#include "texts/Dates.h"
#include "texts/GenericLabels.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"
#include "texts/kMenus.h"
#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkMain.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/cPathListBox.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/main_window/ServerSettings.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/main_window/WindowLayout.h"
#include "ui/menus/Menu.h"
#include "ui/navbar/cNavBar.h"
#include "ui/navbar/cNavigationHistory.h"
#include "util/cListBox.h"
#include "util/gFileTypes.h"

#include <QBoxLayout>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

namespace quobra {

namespace {

// Marks the settings page's section headings.
const char* const kHeading = "quobraHeading";

// Design metrics of the form, in points.
constexpr int kMargin = 20;          // lists and bars from the window's outer edges
// The bar's top gap, the bar's height and the gap below it are used on every list page, so the
// navigation bar and the list start at the same height in both halves.
constexpr int kBarTop = 3;           // navigation bars from the top of their page
constexpr int kBarHeight = 34;
constexpr int kBarToList = 13;       // list top at 50
constexpr int kStatusRowHeight = 26; // the status row below both halves

QFont SmallFont(const QFont& base)
{
    QFont font = base;
    // Scales to 90% but never below 7 points: a 13-point base gives 11.7, and a 7.5-point base
    // gives 7. A font sized in pixels reports -1 here and so also comes out at 7.
    font.setPointSizeF(qMax(7.0, base.pointSizeF() * 0.9));
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps any markup-like characters in captions or status texts from being read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    // Callers pass only the horizontal alignment; vertical centring is always added so the text
    // sits in the middle of the 20-point minimum height.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setMinimumHeight(20);
    return label;
}

QLabel* MakeHeading(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* heading = MakeLabel(parent, name, text, Qt::AlignLeft);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // The property is what ApplyFormColours reads to give headings their own, dimmer text colour.
    heading->setProperty(kHeading, true);
    return heading;
}

QFrame* MakeSeparator(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // A fixed 4-point height stops the rule from growing when the settings rows get spare height.
    line->setFixedHeight(4);
    return line;
}

QLineEdit* MakeField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedHeight(22);
    return field;
}

QComboBox* MakePopup(QWidget* parent, const QString& name)
{
    auto* popup = new QComboBox(parent);
    popup->setObjectName(name);
    popup->setFixedHeight(22);
    // Narrower than its longest row when the half is narrow.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popup->setMinimumContentsLength(5);
    return popup;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No focus, so buttons drop out of the settings page's tab order, as the comment there relies
    // on.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(80, 22);
    // The caption is drawn in the same 90% font as the status row, inside a fixed 80 by 22 box.
    button->setFont(SmallFont(button->font()));
    return button;
}

OnOffSwitch* MakeSwitch(QWidget* parent, const QString& name, const QString& caption)
{
    auto* control = new OnOffSwitch(parent);
    control->setObjectName(name);
    // Both arguments get the same caption, so the text does not change with the switch's state.
    control->SetCaptions(caption, caption);
    control->setFixedHeight(22);
    control->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Never narrower than its caption.
    control->setMinimumWidth(control->sizeHint().width());
    return control;
}

// A row of the settings page: the label column (right-aligned, ending 3 points before the
// field column) and what follows it.
QHBoxLayout* LabelledRow(QLabel* label)
{
    auto* row = new QHBoxLayout;
    // The 8-point left margin plus the label's fixed width plus the 3-point spacing puts the field
    // column at 8 + labelWidth + 3. The switch row in CreateSettingsPage repeats that sum to line
    // up with the fields.
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(label);
    row->addSpacing(3);
    return row;
}

// The room right of a row: its designed width while there is space, less in a narrow half.
void AddRightMargin(QHBoxLayout* row, int width)
{
    // The Preferred horizontal policy lets this spacer shrink, so the fields give up their right
    // margin before they lose width.
    row->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
}

QHBoxLayout* IndentedRow(QWidget* widget, int left, int right)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(left, 0, right, 0);
    row->setSpacing(0);
    // Stretch 1 makes the single widget fill everything between the two margins, which headings
    // and their rules need to span the row.
    row->addWidget(widget, 1);
    return row;
}

cNavBar* MakeBar(QWidget* parent, const QString& name)
{
    auto* bar = new cNavBar(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(kBarHeight);
    // Bars take no keyboard focus, so Tab goes only between lists and fields.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

void SetUpList(QTreeView* list, const QString& name, int columns, bool multiple, bool dragOut)
{
    list->setObjectName(name);
    // No root decoration and no expansion: every list here is a flat table of rows.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    // The horizontal scroll bar is off, and with setStretchLastSection below the columns are
    // fitted to the view's width instead.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only lists asked for multiple selection get extended selection (shift and command clicks);
    // the server list takes one row at a time.
    list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    list->setDragEnabled(dragOut);
    list->setDropIndicatorShown(false);
    // Rows are never edited in place; every change goes through the window's own handlers.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::StrongFocus);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSectionsClickable(true);
    // Until the list's own rows arrive, a plain model carries its columns and headings.
    auto* model = new QStandardItemModel(0, columns, list);
    // The placeholder model is parented to the list, and SetListRows uses that parent to tell it
    // apart from models owned elsewhere.
    list->setModel(model);
}

} // namespace

void Dlg_Main::SetListRows(QAbstractItemView* list, QAbstractItemModel* rows)
{
    // The current model is remembered before the swap so it can be released afterwards.
    QAbstractItemModel* placeholder = list->model();
    list->setModel(rows);
    // Only the placeholder made by SetUpList (parented to the list) is deleted, and never when the
    // same model is set again. A model owned elsewhere is left alone, so it is up to its owner to
    // release it.
    if (placeholder && placeholder != rows && placeholder->parent() == list)
        delete placeholder;
}

namespace {

void SetHeadings(QTreeView* list, const QStringList& headings)
{
    QAbstractItemModel* model = list->model();
    // Headings stop at whichever runs out first. With 16 columns and 4 headings, columns 4 to 15
    // keep the model's own headers; surplus headings are dropped. The headings go to whatever
    // model the list holds at the time of the call.
    for (int column = 0; column < headings.size() && column < model->columnCount(); ++column)
        model->setHeaderData(column, Qt::Horizontal, headings.at(column));
}

void RightAlignColumn(QTreeView* list, int column)
{
    // Right-aligns only the heading of that column, through the header's text-alignment role; the
    // cells are not changed here.
    list->model()->setHeaderData(column, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter),
                                 Qt::TextAlignmentRole);
}

} // namespace

Dlg_Main::Dlg_Main(QWidget* parent)
    : QMainWindow(parent)
{
    // The window is deleted when it closes, so the destructor's cleanup runs on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    resize(1124, 700);
    // The minimum width of 1000 leaves each splitter half at least its minimum area.
    setMinimumSize(1000, 550);
    setMaximumSize(32000, 32000);

    MenuBar = new Menu(this);
    // The menu bar must exist before AddMenuHandlers, which sets its Event_MenuBarSelected
    // callback.
    setMenuBar(MenuBar);
    // Order matters: controls first, then the SFTP binding and the menu handlers that refer to
    // them, and Event_Opening last, once everything is in place.
    CreateControls();
    SFTP_Handler_Bind();
    AddMenuHandlers();
    Event_Opening();
}

Dlg_Main::~Dlg_Main()
{
    // Pending log output is written while the window's members are still intact.
    Log_Flush(true);
    // Nothing reaches a window that is going: the handlers are unbound, a running SFTP request
    // loses its recipient, and connections go before the handlers they report to.
    for (FTP_InterfaceHandler* handler : std::as_const(FTP_Handlers))
        *handler = FTP_InterfaceHandler();
    // Resetting releases the SFTP handler before any FTP connection is deleted.
    SFTP_Handler.reset();
    qDeleteAll(FTP_Command);
    FTP_Command.clear();
    qDeleteAll(FTP_Handlers);
    FTP_Handlers.clear();
    // m_Closed makes the count and slot cleanup happen at most once, even if a close path has
    // already done it.
    if (!m_Closed) {
        m_Closed = true;
        Main& app = App();
        // The window count drops only if this window was counted as opened, so a window torn down
        // before opening leaves the count alone.
        app.MainWindowCount -= m_Opened ? 1 : 0;
        // Slot 0 and indexes past the end are never touched. The slot is cleared, not removed, so
        // other documents keep their numbers.
        if (DocumentNumber > 0 && DocumentNumber < app.OpenedDoc.size())
            app.OpenedDoc[DocumentNumber] = nullptr;
    }
}

FTP_CommandSocket* Dlg_Main::CurrentConnection() const
{
    // A negative ID (for example -1) or one past the end of FTP_Command gives null, so callers
    // must check before use.
    if (FTPCommandID < 0 || FTPCommandID >= FTP_Command.size())
        return nullptr;
    return FTP_Command.at(FTPCommandID);
}

void Dlg_Main::CreateControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Content"));
    setCentralWidget(central);

    ToolbarMain = new Toolbar_Main(this);
    addToolBar(Qt::TopToolBarArea, ToolbarMain);
    // The toolbar calls back through this lambda with the pressed action, and the window passes
    // itself its own toolbar as the sender.
    ToolbarMain->Pressed = [this](QAction* item) { ToolbarMain_Pressed(ToolbarMain, item); };

    PagePanel1 = new QStackedWidget;
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    // The page order gives the indexes that setCurrentIndex uses: 0 server list, 1 settings, 2
    // remote files, 3 history.
    PagePanel1->addWidget(CreateServerListPage());
    PagePanel1->addWidget(CreateSettingsPage());
    PagePanel1->addWidget(CreateRemoteFilesPage());
    PagePanel1->addWidget(CreateHistoryPage());
    PagePanel1->setCurrentIndex(0);

    PP_ViewEdit = new QStackedWidget;
    PP_ViewEdit->setObjectName(QStringLiteral("PP_ViewEdit"));
    // Index 0 is the local file list and 1 the inline editor; Canvas1_MouseUp goes back to 0.
    PP_ViewEdit->addWidget(CreateLocalFilesPage());
    PP_ViewEdit->addWidget(CreateInlineEditorPage());
    PP_ViewEdit->setCurrentIndex(0);

    // Each half carries its part of the status row, so both follow the splitter.
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(PagePanel1, 1);
    leftLayout->addWidget(CreateLeftStatusRow());

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(PP_ViewEdit, 1);
    rightLayout->addWidget(CreateRightStatusRow());

    WS_Horizontal = new QSplitter(Qt::Horizontal);
    WS_Horizontal->setObjectName(QStringLiteral("WS_Horizontal"));
    // Halves can't collapse to nothing; the minimum widths below set the limit.
    WS_Horizontal->setChildrenCollapsible(false);
    // The handle covers the visible bar plus a gap on each side, which is why each half's minimum
    // and stored size leave out one gap.
    WS_Horizontal->setHandleWidth(WindowLayout::kSplitterBarWidth + 2 * WindowLayout::kSplitterGap);
    WS_Horizontal->addWidget(left);
    WS_Horizontal->addWidget(right);
    left->setMinimumWidth(WindowLayout::kSplitterMinArea - WindowLayout::kSplitterGap);
    right->setMinimumWidth(WindowLayout::kSplitterMinArea - WindowLayout::kSplitterGap);
    // Until the window is shown the left half keeps the width it was given; from then on a
    // change of the window's width is shared by both halves (resizeEvent).
    WS_Horizontal->setStretchFactor(0, 0);
    WS_Horizontal->setStretchFactor(1, 1);
    // The first size plus the handle plus the second size adds up to the window's starting width:
    // (557 − gap) + (barWidth + 2·gap) + (1124 − 557 − barWidth − gap) = 1124. Splitter_Left then
    // reports 557.
    WS_Horizontal->setSizes({557 - WindowLayout::kSplitterGap, 1124 - 557 - WindowLayout::kSplitterBarWidth
                                                                     - WindowLayout::kSplitterGap});
    connect(WS_Horizontal, &QSplitter::splitterMoved, this,
            [this](int position, int index) { WS_Horizontal_SplitterMoved(WS_Horizontal, position, index); });

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WS_Horizontal, 1);

    // Controls nothing shows: kept for what writes to them.
    ToolbarSeparator = new QFrame(central);
    ToolbarSeparator->setObjectName(QStringLiteral("ToolbarSeparator"));
    ToolbarSeparator->setVisible(false);
    StaticText5 = MakeLabel(central, QStringLiteral("StaticText5"), QStringLiteral("/"), Qt::AlignLeft);
    StaticText5->setVisible(false);
    DisclosureTriangle1 = new QToolButton(central);
    DisclosureTriangle1->setObjectName(QStringLiteral("DisclosureTriangle1"));
    DisclosureTriangle1->setArrowType(Qt::RightArrow);
    DisclosureTriangle1->setVisible(false);

    // Colours come after every control exists, because ApplyFormColours reaches into the settings
    // box and the status labels and repaints the status text.
    ApplyFormColours();

    // The controls' opening events, once they all exist.
    LB_Servers_Opening(LB_Servers);
    LB_Files_Opening(LB_Files);
    LB_History_Opening(LB_History);
    LB_Files_Local_Opening(LB_Files_Local);
    LB_Paths_Opening(LB_Paths);
    PM_Protocol_Opening(PM_Protocol);
    PM_Security_Opening(PM_Security);
    PM_Login_Opening(PM_Login);
    CV_ConnectionStatus_Opening(CV_ConnectionStatus);
    ToolbarMain_Opening(ToolbarMain);
}

QWidget* Dlg_Main::CreateServerListPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kMargin, kBarTop, 0, 0);
    layout->setSpacing(kBarToList);
    NavBar_Servers = MakeBar(page, QStringLiteral("NavBar_Servers"));
    connect(NavBar_Servers, &cNavBar::Open, this, [this] { NavBar_Servers_Open(NavBar_Servers); });
    LB_Servers = new QTreeView(page);
    // The server list has 3 columns and single selection, and rows cannot be dragged out of it.
    SetUpList(LB_Servers, QStringLiteral("LB_Servers"), 3, false, false);
    layout->addWidget(NavBar_Servers);
    layout->addWidget(LB_Servers, 1);
    // The window installs itself as the list's event filter, so the list's events reach the window
    // before the list handles them.
    BindListEvents(LB_Servers);
    // The width specification is kept until it can be applied, one entry per column: three entries
    // for the three columns.
    m_PendingWidths.insert(LB_Servers, QStringLiteral("180,*,150"));
    return page;
}

QWidget* Dlg_Main::CreateSettingsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kMargin, kBarTop, 0, 0);
    // The settings page has a 15-point gap under its bar, not the 13 used above the lists.
    layout->setSpacing(15);
    NavBar_Settings = MakeBar(page, QStringLiteral("NavBar_Settings"));
    connect(NavBar_Settings, &cNavBar::Open, this, [this] { NavBar_Settings_Open(NavBar_Settings); });
    layout->addWidget(NavBar_Settings);

    GroupBox1 = new QGroupBox(page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(GroupBox1, 1);
    // Every settings control is a child of the group box, which is what ApplyFormColours searches
    // when it colours labels and fields.
    QWidget* box = GroupBox1;

    using namespace GenericStrings;
    Label3 = MakeHeading(box, QStringLiteral("Label3"), Multilingua::kServer());
    Separator3 = MakeSeparator(box, QStringLiteral("Separator3"));
    Label1 = MakeLabel(box, QStringLiteral("Label1"), Multilingua::kNameLabel(), Qt::AlignRight);
    ED_Name = MakeField(box, QStringLiteral("ED_Name"));
    ST_Host = MakeLabel(box, QStringLiteral("ST_Host"), kHostLabel(), Qt::AlignRight);
    ED_Site = MakeField(box, QStringLiteral("ED_Site"));
    ST_Port = MakeLabel(box, QStringLiteral("ST_Port"), kPortLabel(), Qt::AlignRight);
    ED_Port = MakeField(box, QStringLiteral("ED_Port"));
    // The port field starts at 21 and has a fixed width of 73 points, so the host field takes the
    // rest of its row.
    ED_Port->setText(QStringLiteral("21"));
    ED_Port->setFixedWidth(73);
    ST_Protocol = MakeLabel(box, QStringLiteral("ST_Protocol"), GenericLabels::kProtocolLabel(), Qt::AlignRight);
    PM_Protocol = MakePopup(box, QStringLiteral("PM_Protocol"));
    ST_Security = MakeLabel(box, QStringLiteral("ST_Security"), Multilingua::kSecurityLabel(), Qt::AlignRight);
    PM_Security = MakePopup(box, QStringLiteral("PM_Security"));
    // The security popup stays between 100 and 143 points wide, so the protocol popup on the same
    // row takes the spare width.
    PM_Security->setMaximumWidth(143);
    PM_Security->setMinimumWidth(100);
    PM_Security->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    CS_PassiveMode = MakeSwitch(box, QStringLiteral("CS_PassiveMode"), Multilingua::kPassiveMode());
    CS_StayConnected = MakeSwitch(box, QStringLiteral("CS_StayConnected"), Multilingua::kStayConnected());
    Label4 = MakeHeading(box, QStringLiteral("Label4"), Multilingua::kAuthentication());
    Separator10 = MakeSeparator(box, QStringLiteral("Separator10"));
    Label2 = MakeLabel(box, QStringLiteral("Label2"), Multilingua::kLoginUsing(), Qt::AlignRight);
    PM_Login = MakePopup(box, QStringLiteral("PM_Login"));
    StaticText2 = MakeLabel(box, QStringLiteral("StaticText2"), kUserNameLabel(), Qt::AlignRight);
    ED_User = MakeField(box, QStringLiteral("ED_User"));
    ST_LoginUsing = MakeLabel(box, QStringLiteral("ST_LoginUsing"), kPasswordLabel(), Qt::AlignRight);
    ED_Password = MakeField(box, QStringLiteral("ED_Password"));
    ED_Password->setEchoMode(QLineEdit::Password);
    PB_Password = MakeButton(box, QStringLiteral("PB_Password"), kStandardButtons::kBrowseBtn());
    Label5 = MakeHeading(box, QStringLiteral("Label5"), Multilingua::kSettings());
    Separator2 = MakeSeparator(box, QStringLiteral("Separator2"));
    StaticText9 = MakeLabel(box, QStringLiteral("StaticText9"), Multilingua::kFavoritePathsLabel(), Qt::AlignRight);
    // The favourite paths label is aligned to the top so it sits beside the list's first row, not
    // its middle.
    StaticText9->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LB_Paths = new cPathListBox(box);
    LB_Paths->setObjectName(QStringLiteral("LB_Paths"));
    LB_Paths->setFocusPolicy(Qt::StrongFocus);
    // However short the window, two folders show without scrolling.
    LB_Paths->setMinimumHeight(LB_Paths->header()->sizeHint().height() + 2 * cPathListBox::kRowHeight
                               + 2 * LB_Paths->frameWidth());
    // The path list's columns keep fixed widths and show no sort indicator; LB_Paths_Opening sets
    // them.
    LB_Paths->header()->setSectionResizeMode(QHeaderView::Fixed);
    LB_Paths->header()->setSortIndicatorShown(false);
    StaticText6 = MakeLabel(box, QStringLiteral("StaticText6"), GenericLabels::kWebURLLabel(), Qt::AlignRight);
    ED_BaseURL = MakeField(box, QStringLiteral("ED_BaseURL"));
    CS_ShowHiddenFiles = MakeSwitch(box, QStringLiteral("CS_ShowHiddenFiles"), kMenus::kShowInvisibleFilesMenu());
    PB_Cancel = MakeButton(box, QStringLiteral("PB_Cancel"), kStandardButtons::kCancelBtn());
    PB_Save = MakeButton(box, QStringLiteral("PB_Save"), kStandardButtons::kSaveBtn());

    // Rows from the top; the favourite paths take whatever height the page gains.
    constexpr int kRight = 62;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 13, 0, 20);
    rows->setSpacing(0);
    // Gaps keep their designed height while there is room and close up in a short window.
    auto gap = [&](int height) {
        rows->addSpacerItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Preferred));
    };
    // A heading is the label, a small gap, then its rule, both indented 20 from the left and 39
    // from the right.
    auto heading = [&](QLabel* label, QFrame* line, int below) {
        rows->addLayout(IndentedRow(label, 20, 39));
        gap(below);
        rows->addLayout(IndentedRow(line, 20, 39));
    };
    // A standard row is the label column, a field that takes the spare width, and a right margin
    // of the given size.
    auto field = [&](QLabel* label, QWidget* control, int right) {
        QHBoxLayout* row = LabelledRow(label);
        row->addWidget(control, 1);
        AddRightMargin(row, right);
        return row;
    };
    // The label column: 131 points, or as wide as its longest label where that is less, so the
    // fields keep their room in a narrow half.
    int labelWidth = 0;
    for (QLabel* label : {Label1, ST_Host, ST_Protocol, Label2, StaticText2, ST_LoginUsing, StaticText9, StaticText6})
        labelWidth = qMax(labelWidth, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    labelWidth = qMin(labelWidth, 131);
    for (QLabel* label : {Label1, ST_Host, ST_Protocol, Label2, StaticText2, ST_LoginUsing, StaticText9, StaticText6})
        label->setFixedWidth(labelWidth);

    heading(Label3, Separator3, 4);
    gap(20);
    rows->addLayout(field(Label1, ED_Name, kRight));
    gap(10);
    {
        QHBoxLayout* row = LabelledRow(ST_Host);
        row->addWidget(ED_Site, 1);
        // The host row also holds the port, 5 points after the host field and with a 3-point label
        // gap, like the label column's gap.
        row->addSpacing(5);
        row->addWidget(ST_Port);
        row->addSpacing(3);
        row->addWidget(ED_Port);
        AddRightMargin(row, kRight);
        rows->addLayout(row);
    }
    gap(10);
    {
        QHBoxLayout* row = LabelledRow(ST_Protocol);
        row->addWidget(PM_Protocol, 1);
        row->addSpacing(5);
        row->addWidget(ST_Security);
        row->addSpacing(3);
        row->addWidget(PM_Security);
        AddRightMargin(row, kRight);
        rows->addLayout(row);
    }
    gap(11);
    {
        auto* row = new QHBoxLayout;
        // The margin repeats LabelledRow's sum (8 + labelWidth + 3), so the switches line up with
        // the fields above although they have no label.
        row->setContentsMargins(8 + labelWidth + 3, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(CS_PassiveMode);
        // There are 28 points between the switches while there is room; a Preferred spacer can
        // shrink in a narrow half.
        row->addSpacerItem(new QSpacerItem(28, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
        row->addWidget(CS_StayConnected);
        // The trailing stretch keeps the switches packed to the left instead of spreading across
        // the row.
        row->addStretch(1);
        rows->addLayout(row);
    }
    gap(10);
    heading(Label4, Separator10, 5);
    gap(19);
    // The login popup keeps a 208-point right margin instead of kRight, so it is shorter than the
    // text fields around it.
    rows->addLayout(field(Label2, PM_Login, 208));
    gap(9);
    rows->addLayout(field(StaticText2, ED_User, kRight));
    gap(12);
    {
        QHBoxLayout* row = LabelledRow(ST_LoginUsing);
        row->addWidget(ED_Password, 1);
        row->addSpacing(5);
        row->addWidget(PB_Password);
        AddRightMargin(row, kRight);
        rows->addLayout(row);
    }
    gap(15);
    heading(Label5, Separator2, 7);
    gap(23);
    {
        QHBoxLayout* row = LabelledRow(StaticText9);
        StaticText9->setFixedHeight(20);
        // The row is top-aligned with the label fixed at 20 points, so the label stays by the
        // list's top while the list grows.
        row->setAlignment(StaticText9, Qt::AlignTop);
        row->addWidget(LB_Paths, 1);
        AddRightMargin(row, kRight);
        rows->addLayout(row, 1);
    }
    gap(10);
    rows->addLayout(field(StaticText6, ED_BaseURL, kRight));
    gap(40);
    {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(CS_ShowHiddenFiles, 1);
        // The 91-point spacer before the buttons shrinks first when the half narrows, keeping the
        // buttons at the right.
        row->addSpacerItem(new QSpacerItem(91, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
        row->addWidget(PB_Cancel);
        row->addSpacing(8);
        row->addWidget(PB_Save);
        AddRightMargin(row, kRight);
        rows->addLayout(row);
    }

    // Keyboard focus moves through the fields in this order; switches and buttons take none.
    QWidget* order[] = {ED_Name, ED_Site, ED_Port, ED_User, ED_Password, LB_Paths,
                        PM_Protocol, PM_Security, ED_BaseURL, PM_Login};
    // Each pair is linked in turn, from ED_Name through to PM_Login. Controls left out, such as
    // the switches and buttons, take no focus.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

QWidget* Dlg_Main::CreateRemoteFilesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kMargin, kBarTop, 0, 0);
    layout->setSpacing(kBarToList);
    NavBar = MakeBar(page, QStringLiteral("NavBar"));
    connect(NavBar, &cNavBar::Open, this, [this] { NavBar_Open(NavBar); });
    LB_Files = new cListBox(page);
    // Remote files get 16 columns, extended selection and dragging out.
    SetUpList(LB_Files, QStringLiteral("LB_Files"), 16, true, true);
    // The remote list starts disabled; this page enables nothing.
    LB_Files->setEnabled(false);
    // The line is made as a child of the list, so it is placed inside the list, not in the page
    // layout.
    Separator4 = new cTopEdgeLine(LB_Files);
    Separator4->setObjectName(QStringLiteral("Separator4"));
    layout->addWidget(NavBar);
    layout->addWidget(LB_Files, 1);
    BindListEvents(LB_Files);
    // Sixteen width entries, one for each of the list's 16 columns.
    m_PendingWidths.insert(LB_Files, QStringLiteral("*,30%,10%,10%,0,0,0,0,0,0,0,0,0,0,0,0"));
    return page;
}

QWidget* Dlg_Main::CreateHistoryPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kMargin, kBarTop, 0, 0);
    layout->setSpacing(kBarToList);
    NavBar_History = MakeBar(page, QStringLiteral("NavBar_History"));
    connect(NavBar_History, &cNavBar::Open, this, [this] { NavBar_History_Open(NavBar_History); });
    LB_History = new cListBox(page);
    SetUpList(LB_History, QStringLiteral("LB_History"), 16, true, true);
    Separator9 = new cTopEdgeLine(LB_History);
    Separator9->setObjectName(QStringLiteral("Separator9"));
    layout->addWidget(NavBar_History);
    layout->addWidget(LB_History, 1);
    BindListEvents(LB_History);
    // Sixteen entries again, one for each of the history list's 16 columns.
    m_PendingWidths.insert(LB_History, QStringLiteral("*,23%,23%,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    return page;
}

QWidget* Dlg_Main::CreateLocalFilesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The right half mirrors the left: the outer margin is on the right, and the splitter side has
    // none.
    layout->setContentsMargins(0, kBarTop, kMargin, 0);
    layout->setSpacing(kBarToList);
    NavBar_Local = MakeBar(page, QStringLiteral("NavBar_Local"));
    connect(NavBar_Local, &cNavBar::Open, this, [this] { NavBar_Local_Open(NavBar_Local); });
    LB_Files_Local = new cListBox(page);
    SetUpList(LB_Files_Local, QStringLiteral("LB_Files_Local"), 16, true, true);
    layout->addWidget(NavBar_Local);
    layout->addWidget(LB_Files_Local, 1);
    BindListEvents(LB_Files_Local);
    // The same 16-entry width specification as the remote list, so both file lists start with the
    // same column widths.
    m_PendingWidths.insert(LB_Files_Local, QStringLiteral("*,30%,10%,10%,0,0,0,0,0,0,0,0,0,0,0,0"));
    return page;
}

QWidget* Dlg_Main::CreateInlineEditorPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, kBarTop, 0, 0);
    layout->setSpacing(kBarToList);

    CV_BackGroundEnd1 = new cCanvas(page);
    CV_BackGroundEnd1->setObjectName(QStringLiteral("CV_BackGroundEnd1"));
    // The strip has the same height as a navigation bar, so the editor page lines up with the
    // local list page it replaces.
    CV_BackGroundEnd1->setFixedHeight(kBarHeight);
    CV_BackGroundEnd1->Paint = [this](QPainter& painter) { CV_BackGroundEnd1_Paint(CV_BackGroundEnd1, painter); };
    Canvas1 = new cCanvas(CV_BackGroundEnd1);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // The backdrop is drawn at the window's device pixel ratio, so it stays sharp on
    // high-resolution screens.
    Canvas1->SetBackdrop(ArtworkMain::Icon_Remove_Pressed(devicePixelRatioF()));
    Canvas1->setFixedSize(18, 18);
    Canvas1->setCursor(Qt::PointingHandCursor);
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(Canvas1, x, y); };
    Canvas1->MouseUp = [this](int x, int y) { Canvas1_MouseUp(Canvas1, x, y); };
    auto* strip = new QHBoxLayout(CV_BackGroundEnd1);
    // An 8-point top and bottom margin in the 34-point strip leaves 34 − 8 − 8 = 18, exactly the
    // button's height. The stretch pushes the button to the right edge.
    strip->setContentsMargins(0, 8, kMargin, 8);
    strip->addStretch(1);
    strip->addWidget(Canvas1);

    // The editor itself is made the first time a file is opened here.
    auto* host = new QWidget(page);
    host->setObjectName(QStringLiteral("EditorHost"));
    auto* hostLayout = new QVBoxLayout(host);
    // The host keeps the right and bottom outer margins; the layout has no editor widget in it
    // yet.
    hostLayout->setContentsMargins(0, 0, kMargin, kMargin);
    layout->addWidget(CV_BackGroundEnd1);
    layout->addWidget(host, 1);
    return page;
}

QWidget* Dlg_Main::CreateLeftStatusRow()
{
    auto* row = new QWidget;
    row->setFixedHeight(kStatusRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kMargin, 0, 0, 0);
    layout->setSpacing(0);

    CV_ConnectionStatus = new cCanvas(row);
    CV_ConnectionStatus->setObjectName(QStringLiteral("CV_ConnectionStatus"));
    // The connection indicator is a fixed 22 by 11 canvas drawn by the plug-status code.
    CV_ConnectionStatus->setFixedSize(22, 11);
    ST_Status = MakeLabel(row, QStringLiteral("ST_Status"), GenericStatus::kStatus_Idle(), Qt::AlignLeft);
    // The status text is kept so ApplyFormColours can repaint it in the right colour when the
    // colours are applied again.
    m_StatusText = ST_Status->text();
    ProgressBar1 = new QProgressBar(row);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 makes the bar show busy motion instead of a percentage. The bar is hidden
    // until work starts.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(138, 10);
    ProgressBar1->setVisible(false);
    ST_Items = MakeLabel(row, QStringLiteral("ST_Items"), QStringLiteral("-"), Qt::AlignRight);
    ST_Items->setFixedWidth(130);
    for (QLabel* label : {ST_Status, ST_Items})
        label->setFont(SmallFont(label->font()));
    ST_Status->setMinimumWidth(0);
    // With an Ignored width policy, a long status text never widens the left half; it is cut to
    // whatever room is left.
    ST_Status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    layout->addWidget(CV_ConnectionStatus, 0, Qt::AlignVCenter);
    layout->addSpacing(3);
    layout->addWidget(ST_Status, 1);
    layout->addSpacing(5);
    layout->addWidget(ProgressBar1, 0, Qt::AlignVCenter);
    layout->addWidget(ST_Items);
    return row;
}

QWidget* Dlg_Main::CreateRightStatusRow()
{
    auto* row = new QWidget;
    row->setFixedHeight(kStatusRowHeight);
    auto* layout = new QHBoxLayout(row);
    // The right margin is 2 points wider than the outer margin.
    layout->setContentsMargins(0, 0, kMargin + 2, 0);
    layout->setSpacing(0);
    ST_LocalFiles = MakeLabel(row, QStringLiteral("ST_LocalFiles"), Multilingua::kLocalFiles(), Qt::AlignLeft);
    // Ignored width here too, so the caption never pushes the item count or the progress bar out
    // of the row.
    ST_LocalFiles->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar2 = new QProgressBar(row);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 0);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedSize(138, 10);
    ProgressBar2->setVisible(false);
    ST_Items_Local = MakeLabel(row, QStringLiteral("ST_Items_Local"), QStringLiteral("-"), Qt::AlignRight);
    ST_Items_Local->setFixedWidth(130);
    for (QLabel* label : {ST_LocalFiles, ST_Items_Local})
        label->setFont(SmallFont(label->font()));
    layout->addWidget(ST_LocalFiles, 1);
    layout->addSpacing(5);
    layout->addWidget(ProgressBar2, 0, Qt::AlignVCenter);
    layout->addWidget(ST_Items_Local);
    return row;
}

void Dlg_Main::BindListEvents(QAbstractItemView* list)
{
    // The filter is installed on the view, not on its viewport.
    list->installEventFilter(this);
}

bool Dlg_Main::Interface_IsDark() const
{
    // Lightness runs from 0 to 255, so a window colour darker than the midpoint counts as a dark
    // interface.
    return palette().color(QPalette::Window).lightness() < 128;
}

void Dlg_Main::ApplyFormColours()
{
    // The form's text colours are made for a light window; on a dark one, text takes lighter
    // tones of the same roles so it stays readable.
    const bool dark = Interface_IsDark();
    auto paint = [](QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
        QPalette palette = widget->palette();
        palette.setColor(role, colour);
        widget->setPalette(palette);
    };
    // findChildren searches the whole tree, so every label in the settings box is reached,
    // headings included.
    for (QLabel* label : GroupBox1->findChildren<QLabel*>()) {
        const bool heading = label->property(kHeading).toBool();
        paint(label, QPalette::WindowText,
              heading ? (dark ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x66, 0x66, 0x66))
                      : (dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::black)));
    }
    for (QLineEdit* field : GroupBox1->findChildren<QLineEdit*>()) {
        // On a dark interface, fields take the application palette's base and text colours. On a
        // light one, they take plain white and black.
        paint(field, QPalette::Base, dark ? QApplication::palette().color(QPalette::Base) : QColor(Qt::white));
        paint(field, QPalette::Text, dark ? QApplication::palette().color(QPalette::Text) : QColor(Qt::black));
    }
    // ST_Status is not in this list; Interface_UpdateStatus colours it from the saved text and
    // error flag.
    for (QLabel* label : {ST_Items, ST_LocalFiles, ST_Items_Local})
        paint(label, QPalette::WindowText, dark ? QColor(0xB4, 0xB4, 0xB4) : QColor(0x4C, 0x4C, 0x4C));
    Interface_UpdateStatus(m_StatusText, m_StatusIsError);
}

int Dlg_Main::Splitter_Left() const
{
    // This adds back the gap that the stored size leaves out, so it reports the left edge the form
    // uses (557 at start). value(0) gives 0 if the splitter has no sizes.
    return WS_Horizontal->sizes().value(0) + WindowLayout::kSplitterGap;
}

void Dlg_Main::Splitter_SetLeft(int left)
{
    const QList<int> sizes = WS_Horizontal->sizes();
    // The total of the two halves stays the same; only the split between them moves.
    const int total = sizes.value(0) + sizes.value(1);
    const int first = left - WindowLayout::kSplitterGap;
    // This is the inverse of Splitter_Left: with a gap g, asking for 600 gives the first half 600
    // − g. The second half gets what is left, never less than 0.
    WS_Horizontal->setSizes({first, qMax(0, total - first)});
    // The stored share is cleared, just as a splitter move by hand clears it.
    m_SplitterShare = -1;
}

// ---- Small handlers the form binds

void Dlg_Main::NavBar_Open(cNavBar* bar)
{
    // The remote bar shows its heading button with no caption, in the same position as the other
    // bars.
    bar->ShowHeadingButton(true, QString());
    bar->Move(0, 8);
}

void Dlg_Main::NavBar_Servers_Open(cNavBar* bar)
{
    // The server bar's heading button is captioned for a new server, with the action button shown
    // and navigation hidden.
    bar->ShowHeadingButton(true, Multilingua::kNewServerBtn());
    bar->ShowActionButton(true);
    bar->ShowBackForwardButtons(false);
    bar->ShowNavigationBar(false);
    bar->Move(0, 8);
    bar->EnableHeadingButton(true);
}

void Dlg_Main::NavBar_Settings_Open(cNavBar* bar)
{
    // The settings bar is set up exactly like the server list bar.
    NavBar_Servers_Open(bar);
}

void Dlg_Main::NavBar_History_Open(cNavBar* bar)
{
    // The history bar's heading button is captioned Close; the rest matches the server bar.
    bar->ShowHeadingButton(true, kStandardButtons::kCloseBtn());
    bar->ShowActionButton(true);
    bar->ShowBackForwardButtons(false);
    bar->ShowNavigationBar(false);
    bar->Move(0, 8);
    bar->EnableHeadingButton(true);
}

void Dlg_Main::NavBar_Local_Open(cNavBar* bar)
{
    bar->ShowHeadingButton(true, QString());
    bar->Move(0, 8);
}

void Dlg_Main::LB_Servers_Opening(QTreeView* list)
{
    SetHeadings(list, {Multilingua::kServer(), Multilingua::kInitialPath(), Multilingua::kLastConnection()});
    // Files and folders may be dropped on a server row; rows of the file lists may not.
    list->setAcceptDrops(true);
    // Drops on an item view arrive at its viewport, so both the list and the viewport must accept
    // them.
    list->viewport()->setAcceptDrops(true);
    Transfer_SetUpServerDrops(list);
}

void Dlg_Main::LB_Files_Opening(cListBox* list)
{
    using namespace GenericStrings;
    // The remote setup runs before the headings; SetHeadings writes to whatever model the list
    // holds after it.
    RemoteList_SetUp(list);
    SetHeadings(list, {kFileName(), kDateModified(), kFileSize(), kFileKind()});
    // Column 2, file size, gets a right-aligned heading.
    RightAlignColumn(list, 2);
    list->AcceptFileDrop(gFileTypes::All());
}

void Dlg_Main::LB_History_Opening(cListBox* list)
{
    using namespace GenericStrings;
    History_SetUp(list);
    SetHeadings(list, {kFileName(), kAction(), Dates::kDate()});
    // The history list is set to refuse drops.
    list->setAcceptDrops(false);
}

void Dlg_Main::LB_Files_Local_Opening(cListBox* list)
{
    using namespace GenericStrings;
    SetHeadings(list, {kFileName(), kDateModified(), kFileSize(), kFileKind()});
    RightAlignColumn(list, 2);
    list->AcceptFileDrop(gFileTypes::All());
    // Unlike the remote list, the local setup runs after the headings are set.
    Local_SetUpList(list);
}

void Dlg_Main::LB_Paths_Opening(cPathListBox* list)
{
    SetHeadings(list, {QStringLiteral(" "), GenericStrings::kPath()});
    list->setSortingEnabled(false);
    // Column 0 is 24 points wide with a blank heading; the path column stretches to fill the rest.
    list->header()->resizeSection(0, 24);
    list->header()->setStretchLastSection(true);
}

void Dlg_Main::PM_Protocol_Opening(QComboBox* popup)
{
    // Clearing first means a repeated call doesn't add the items twice.
    popup->clear();
    // Item data 0, 1 and 2 follow the order of the captions, and index 0 is selected below.
    popup->addItem(Multilingua::kProtocol_FTP(), 0);
    popup->addItem(Multilingua::kProtocol_FTPES_TLS(), 1);
    popup->addItem(Multilingua::kProtocol_FTPS_TLS(), 2);
    popup->setCurrentIndex(0);
}

void Dlg_Main::PM_Security_Opening(QComboBox* popup)
{
    popup->clear();
    for (const QString& caption : ServerSettings::SecurityCaptions()) {
        // An empty caption becomes a separator at the end, and no code is stored for it.
        if (caption.isEmpty())
            popup->insertSeparator(popup->count());
        else
            popup->addItem(caption, ServerSettings::SecurityCode(caption));
    }
    popup->setCurrentIndex(0);
}

void Dlg_Main::PM_Login_Opening(QComboBox* popup)
{
    popup->clear();
    // The login choices carry data 0, 1 and 2, with the first choice selected.
    popup->addItem(GenericStrings::kPassword(), 0);
    popup->addItem(Multilingua::kKeyFile(), 1);
    popup->addItem(Multilingua::kAnonymous(), 2);
    popup->setCurrentIndex(0);
}

void Dlg_Main::CV_ConnectionStatus_Opening(cCanvas*)
{
    // The indicator starts with plug status false.
    Interface_UpdatePlugStatus(false);
}

void Dlg_Main::WS_Horizontal_SplitterMoved(QSplitter*, int, int)
{
    m_SplitterShare = -1;
    // A drag by the user resets the stored share, then the layout is worked out again for the new
    // split.
    Interface_Resize();
}

bool Dlg_Main::Canvas1_MouseDown(cCanvas*, int, int)
{
    // Every press is accepted here; the page change itself waits for MouseUp.
    return true;
}

void Dlg_Main::Canvas1_MouseUp(cCanvas*, int, int)
{
    // Releasing the button returns the right half to the local file list.
    PP_ViewEdit->setCurrentIndex(0);
}

void Dlg_Main::CV_BackGroundEnd1_Paint(cCanvas* canvas, QPainter& painter)
{
    // The strip's background uses the window's shared background drawing, sized to the canvas.
    Interface_DrawBackground(painter, canvas->width(), canvas->height());
}

void Dlg_Main::ToolbarMain_Opening(Toolbar_Main*)
{
}

void Dlg_Main::ToolbarMain_MenuItemSelected(Toolbar_Main*, QAction*, QAction*)
{
}

bool Dlg_Main::_EditCopy_Action()
{
    // The focused list copies; the window itself leaves Copy to others.
    return false;
}

void Dlg_Main::AddMenuHandlers()
{
    // Command handlers are added before the menu bar callback is set; MenuBar must already exist,
    // as the constructor makes sure.
    Commands_AddMenuHandlers();
    MenuBar->Event_MenuBarSelected = [this] { Event_MenuBarSelected(); };
}

} // namespace quobra
