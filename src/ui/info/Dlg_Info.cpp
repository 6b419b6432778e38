/*
 * Shows a fixed-width info window for the entries selected in the main window's remote file list:
 * a header with icon and name, then four sections (General, Name, Ownership, Permissions) that
 * open and close. On opening it reads the selection through InfoRules and fills the controls. It
 * then measures captions and texts so that InfoLayout can work out the columns and the General
 * rows, and it places the sections again on each triangle toggle, resizing the window to fit. The
 * nine permission boxes, the octal field and the symbolic text are kept in step through
 * InfoPermissions. Rename, ownership, permission and folder-size commands go to the parent window
 * only when it is free and acts for this window.
 */
#include "ui/info/Dlg_Info.h"

#include "app/Main.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "texts/kAlerts.h"
#include "texts/kStandardButtons.h"
#include "ui/artwork/ArtworkFiles.h"
#include "ui/artwork/ArtworkMain.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/info/InfoLayout.h"
#include "ui/info/InfoRules.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/main_window/RemoteFilesModel.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/seams/Seams.h"
#include "util/cListBox.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Controls.h"
#include "util/kyToolbox_Icons.h"
#include "util/kyToolbox_Screens.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace quobra {

namespace {

// The window never changes width; separators span it and the column layout is computed against it.
constexpr int kWidth = 270;
// Only the starting height: Interface_DistributeControls replaces it with the height its sections
// need.
constexpr int kHeight = 565;
// The parent's Status_CurrentProcess value that still lets a folder-size request through
// RefuseWhileBusy(true) while the parent is not idle.
constexpr int kCountingProcess = 15;
// Colour of the size label while it offers the Calculate link.
const QColor kLinkColour(0x39, 0x6D, 0x84);

// The platform's small interface font, at a whole point size so that it is measured as drawn.
QFont SmallSystemFont()
{
    // Scales the application font to 90% and truncates to whole points, with 7 as the floor: 13 pt
    // gives 11.7, then 11; 7.5 pt gives 6.75, then 6, then 7. A font sized in pixels reports no
    // point size and is returned unchanged.
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSize(std::max(7, int(font.pointSizeF() * 0.9)));
    return font;
}

QFont SystemFont(bool bold)
{
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

// A label whose text wraps inside its width, also within a word longer than a line (a folder
// path), line after line as its height was measured for.
class WrappedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Draws the text itself with WrapAnywhere, so a path without spaces still breaks at any
    // character inside contentsRect instead of running past the label's width.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WrapAnywhere);
        painter.drawText(QRectF(contentsRect()), text(), option);
    }
};

// The busy wheel: twelve spokes, the bright one going round while it shows.
class ProgressWheel : public QWidget
{
public:
    // Transparent to the mouse, so presses on the wheel reach ST_Size, its parent, whose events
    // the window filters.
    explicit ProgressWheel(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // One step every 80 ms over twelve steps: a full turn takes about a second.
        m_Timer.setInterval(80);
        QObject::connect(&m_Timer, &QTimer::timeout, this, [this] {
            // The step runs 0 to 11 and wraps, and each step repaints.
            m_Step = (m_Step + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs only while the wheel is visible, so a hidden wheel costs nothing.
    void showEvent(QShowEvent*) override { m_Timer.start(); }
    void hideEvent(QHideEvent*) override { m_Timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // Half the smaller side, less one pixel so the round caps stay inside: a 16×16 wheel gives
        // 7.
        const qreal outer = std::min(width(), height()) / 2.0 - 1;
        QColor colour = palette().color(QPalette::WindowText);
        for (int i = 0; i < 12; ++i) {
            // The spoke at index m_Step gets alpha 0.2 and the one just before it gets 1.0. With
            // m_Step 3, spoke 3 gives (0)/11, so 0.2, and spoke 2 gives 11/11, so 1.0. As the step
            // advances, the bright spoke moves round.
            colour.setAlphaF(0.2 + 0.8 * ((i - m_Step + 12) % 12) / 11.0);
            painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Twelve spokes 30° apart, each drawn from 45% of the radius out to its edge.
            const qreal angle = M_PI * i / 6;
            const QPointF way(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + way * outer * 0.45, centre + way * outer);
        }
    }

private:
    QTimer m_Timer;
    int m_Step = 0;
};

QLabel* Label(QWidget* window, const char* name, const QString& text, const QRect& geometry, Qt::Alignment alignment,
              const QFont& font)
{
    // The alignment always gains AlignTop, so texts taller than one line grow downward from a
    // fixed top.
    QLabel* label = DialogFrame::PlainLabel(window, QLatin1String(name), text, alignment | Qt::AlignTop, geometry);
    label->setFont(font);
    return label;
}

// A General value that may take several lines.
QLabel* WrappedValue(QWidget* window, const char* name, int top, const QFont& font)
{
    // Starts as one 16-pixel line at the value column. Interface_Init later gives it the height
    // its text needs.
    QLabel* label = new WrappedLabel(window);
    label->setObjectName(QLatin1String(name));
    label->setText(QStringLiteral("--"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    label->setGeometry(64, top, 196, 16);
    return label;
}

QLineEdit* Field(QWidget* window, const char* name, const QRect& geometry, const QFont& font)
{
    auto* field = new QLineEdit(window);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    field->setFont(font);
    return field;
}

QPushButton* ApplyButton(QWidget* window, const char* name, const QRect& geometry)
{
    // Small font and no default role, so Return in a field never triggers one of the Apply
    // buttons.
    auto* button = new QPushButton(kStandardButtons::kApplyBtn(), window);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(SmallSystemFont());
    // Return and Escape press none of the three.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QCheckBox* Box(QWidget* window, const char* name, const QString& text, const QRect& geometry, const QFont& font)
{
    auto* box = new QCheckBox(text, window);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setFont(font);
    return box;
}

// A section's triangle: pointing down while its section is open, right while it is closed.
class DisclosureTriangle : public QAbstractButton
{
public:
    explicit DisclosureTriangle(QWidget* parent)
        : QAbstractButton(parent)
    {
        // Checkable and checked from the start, so every section opens expanded. NoFocus keeps the
        // triangles out of the keyboard order.
        setCheckable(true);
        setChecked(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = palette().color(QPalette::WindowText);
        // Full strength only while pressed.
        colour.setAlphaF(isDown() ? 1.0 : 0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Inset 5 pixels on each side of the 18-pixel button, leaving an 8-pixel area for the
        // triangle.
        const QRectF box = QRectF(rect()).adjusted(5, 5, -5, -5);
        QPolygonF triangle;
        if (isChecked())
            triangle << box.topLeft() << box.topRight() << QPointF(box.center().x(), box.bottom() - 1);
        else
            triangle << box.topLeft() << box.bottomLeft() << QPointF(box.right() - 1, box.center().y());
        painter.drawPolygon(triangle);
    }
};

QAbstractButton* Triangle(QWidget* window, const char* name, int top)
{
    auto* triangle = new DisclosureTriangle(window);
    triangle->setObjectName(QLatin1String(name));
    // All triangles share the left edge and size; only their tops change, in
    // Interface_DistributeControls.
    triangle->setGeometry(10, top, 18, 18);
    return triangle;
}

QFrame* Line(QWidget* window, const char* name, int top)
{
    // A plain horizontal rule in the palette's Mid colour, across the whole window width.
    auto* line = new QFrame(window);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    line->setGeometry(0, top, kWidth, 1);
    return line;
}

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void SetTop(QWidget* control, int top)
{
    // Keeps x and size; used where only the vertical layout changes.
    control->move(control->x(), top);
}

void SetLeftAndWidth(QWidget* control, int left, int width)
{
    // Keeps y and height; used where only the column layout changes.
    control->setGeometry(left, control->y(), width, control->height());
}

void SetVisible(std::initializer_list<QWidget*> controls, bool show)
{
    for (QWidget* control : controls)
        control->setVisible(show);
}

// An icon of the two sizes a 32-point picture needs.
QIcon TwoSizes(const std::function<QPixmap(int size)>& picture)
{
    // Adds a 32- and a 64-pixel picture for normal and double-density screens. Null pictures are
    // skipped, so the icon can end up empty.
    QIcon icon;
    for (const int size : {32, 64}) {
        const QPixmap pixmap = picture(size);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

Dlg_Info::Dlg_Info(qint64 id, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // Closing deletes the window, after closeEvent has saved its position.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_Info"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(GenericStrings::kFileInfo());
    setFixedSize(kWidth, kHeight);
    // Controls must exist before the menu actions and before Event_Opening fills and places them.
    CreateControls();
    AddMenuHandlers();
    Event_Opening();
    WindowID = id;
}

Dlg_Info::~Dlg_Info() = default;

// ---- Form

void Dlg_Info::CreateControls()
{
    // Positions here are starting values. Interface_Init moves the columns, and
    // Interface_DistributeControls moves every section below General. Several of these widths and
    // heights are also read back as layout inputs.
    const QFont small = SmallSystemFont();
    const QFont bold = [&small] {
        QFont font = small;
        font.setBold(true);
        return font;
    }();
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;

    // Header.
    CV_Icon = new cCanvas(this);
    CV_Icon->setObjectName(QStringLiteral("CV_Icon"));
    CV_Icon->setGeometry(10, 14, 32, 32);
    ST_FileName = Label(this, "ST_FileName", QStringLiteral("Untitled"), {48, 12, 212, 20}, left, SystemFont(true));
    ST_Modified2 = Label(this, "ST_Modified2", QStringLiteral("Modified: --"), {48, 30, 212, 16}, left, small);
    SetTextColour(ST_Modified2, QColor(0x40, 0x40, 0x40));

    // General.
    DisclosureTriangle1 = Triangle(this, "DisclosureTriangle1", 51);
    ST_GeneralGroup = Label(this, "ST_GeneralGroup", GenericStrings::kFileGeneral(), {28, 50, 232, 20}, left, bold);
    ST_KindLabel = Label(this, "ST_KindLabel", GenericStrings::kFileKindLabel(), {0, 73, 61, 16}, right, small);
    ST_Kind = Label(this, "ST_Kind", QStringLiteral("--"), {64, 73, 196, 16}, left, small);
    ST_SizeLabel = Label(this, "ST_SizeLabel", GenericStrings::kFileSizeLabel(), {0, 92, 61, 16}, right, small);
    ST_Size = Label(this, "ST_Size", QStringLiteral("--"), {64, 92, 196, 16}, left, small);
    // Placed over the size text's own position and hidden until a folder count starts.
    ProgressWheel_Size = new ProgressWheel(ST_Size);
    ProgressWheel_Size->setObjectName(QStringLiteral("ProgressWheel_Size"));
    ProgressWheel_Size->setGeometry(0, 0, 16, 16);
    ProgressWheel_Size->hide();
    ST_WhereLabel = Label(this, "ST_WhereLabel", GenericStrings::kFileLocationLabel(), {0, 111, 61, 16}, right, small);
    // Location and modification date use WrappedValue because both may need more than one line.
    ST_Where = WrappedValue(this, "ST_Where", 111, small);
    ST_CreatedLabel = Label(this, "ST_CreatedLabel", GenericStrings::kFileCreatedLabel(), {0, 130, 61, 16}, right, small);
    ST_Created = Label(this, "ST_Created", QStringLiteral("--"), {64, 130, 196, 16}, left, small);
    ST_ModifiedLabel = Label(this, "ST_ModifiedLabel", GenericStrings::kFileModifiedLabel(), {0, 150, 61, 16}, right, small);
    ST_Modified = WrappedValue(this, "ST_Modified", 150, small);
    Separator1 = Line(this, "Separator1", 171);

    // Name.
    DisclosureTriangle2 = Triangle(this, "DisclosureTriangle2", 175);
    ST_NameGroup = Label(this, "ST_NameGroup", GenericStrings::kFileNameShort(), {28, 174, 232, 20}, left, bold);
    ED_FileName = Field(this, "ED_FileName", {10, 198, 250, 22}, SystemFont(false));
    PB_FileRename = ApplyButton(this, "PB_FileRename", {200, 231, 60, 18});
    Separator2 = Line(this, "Separator2", 261);

    // Ownership.
    DisclosureTriangle3 = Triangle(this, "DisclosureTriangle3", 265);
    ST_OwnershipGroup = Label(this, "ST_OwnershipGroup", GenericStrings::kFileOwnership(), {28, 264, 232, 20}, left, bold);
    ST_OwnerLabel = Label(this, "ST_OwnerLabel", GenericStrings::kFilePermissionsOwnerLabel(), {0, 287, 61, 20}, right, small);
    ED_Owner = Field(this, "ED_Owner", {66, 286, 143, 22}, small);
    ST_GroupLabel = Label(this, "ST_GroupLabel", GenericStrings::kFilePermissionsGroupLabel(), {0, 315, 61, 20}, right, small);
    ED_Group = Field(this, "ED_Group", {66, 314, 143, 22}, small);
    CK_OwnerShip = Box(this, "CK_OwnerShip", GenericStrings::kFileAllFolderContents(), {8, 346, 189, 20}, small);
    PB_Ownership = ApplyButton(this, "PB_Ownership", {200, 347, 60, 18});
    Separator3 = Line(this, "Separator3", 377);

    // Permissions.
    DisclosureTriangle4 = Triangle(this, "DisclosureTriangle4", 381);
    ST_PermissionsGroup = Label(this, "ST_PermissionsGroup", GenericStrings::kFilePermissions(), {28, 380, 232, 20}, left, bold);
    const Qt::Alignment centre = Qt::AlignHCenter;
    ST_ReadLabel = Label(this, "ST_ReadLabel", GenericStrings::kFilePermissionsRead(), {58, 402, 51, 20}, centre, small);
    ST_WriteLabel = Label(this, "ST_WriteLabel", GenericStrings::kFilePermissionsWrite(), {111, 402, 51, 20}, centre, small);
    ST_ExecuteLabel = Label(this, "ST_ExecuteLabel", GenericStrings::kFilePermissionsExecute(), {164, 402, 51, 20}, centre, small);
    ST_PermOwnerLabel = Label(this, "ST_PermOwnerLabel", GenericStrings::kFilePermissionsOwnerLabel(), {0, 423, 61, 20}, right, small);
    ST_PermGroupLabel = Label(this, "ST_PermGroupLabel", GenericStrings::kFilePermissionsGroupLabel(), {0, 447, 61, 20}, right, small);
    ST_PermOthersLabel = Label(this, "ST_PermOthersLabel", GenericStrings::kFilePermissionsOthersLabel(), {0, 472, 61, 20}, right, small);
    const int boxLefts[3] = {73, 126, 179};
    const int boxTops[3] = {423, 447, 472};
    // Row-major grid: index / 3 is the row (owner, group, others), index % 3 the column (read,
    // write, execute). Index 5 is row 1, column 2: the group's execute box. The "Index" property
    // and m_Perm keep that order.
    for (int index = 0; index < 9; ++index) {
        QCheckBox* box = Box(this, "CK_Perm", QString(), {boxLefts[index % 3], boxTops[index / 3], 20, 20}, SystemFont(false));
        box->setProperty("Index", index);
        // Every toggle, including one made in code by SetPermBoxes, runs CK_Perm_ValueChanged.
        connect(box, &QCheckBox::toggled, this, [this, box] { CK_Perm_ValueChanged(box); });
        m_Perm[std::size_t(index)] = box;
    }
    ST_UnixLabel = Label(this, "ST_UnixLabel", QStringLiteral("Unix:"), {0, 498, 61, 20}, right, small);
    ED_Octal = Field(this, "ED_Octal", {73, 498, 30, 22}, small);
    // Three octal digits at most, one per row of boxes.
    ED_Octal->setMaxLength(3);
    ST_Perm = Label(this, "ST_Perm", QStringLiteral("---------"), {111, 499, 88, 20}, left, small);
    CK_Permissions = Box(this, "CK_Permissions", GenericStrings::kFileAllFolderContents(), {8, 530, 189, 20}, small);
    PB_Permissions = ApplyButton(this, "PB_Permissions", {200, 531, 60, 18});

    // The keyboard goes through the fields, boxes and buttons row by row.
    QList<QWidget*> order {ED_FileName, PB_FileRename, ED_Owner, ED_Group, CK_OwnerShip, PB_Ownership};
    for (QCheckBox* box : m_Perm)
        order.append(box);
    order << ED_Octal << CK_Permissions << PB_Permissions;
    // Links each control to the next, so Tab follows the list's order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connect(ED_Octal, &QLineEdit::textChanged, this, [this] { ED_Octal_TextChanged(); });
    // Any section opening or closing places all sections again.
    for (QAbstractButton* triangle : {DisclosureTriangle1, DisclosureTriangle2, DisclosureTriangle3, DisclosureTriangle4})
        connect(triangle, &QAbstractButton::toggled, this, [this] { Interface_DistributeControls(); });
    // The filter lets a press on a section's title act like its triangle, and lets the size label
    // behave as a link.
    for (QLabel* group : {ST_GeneralGroup, ST_NameGroup, ST_OwnershipGroup, ST_PermissionsGroup})
        group->installEventFilter(this);
    ST_Size->installEventFilter(this);
    connect(PB_FileRename, &QPushButton::clicked, this, [this] { PB_FileRename_Pressed(); });
    connect(PB_Ownership, &QPushButton::clicked, this, [this] { PB_Ownership_Pressed(); });
    connect(PB_Permissions, &QPushButton::clicked, this, [this] { PB_Permissions_Pressed(); });
}

void Dlg_Info::AddMenuHandlers()
{
    DialogFrame::AddEditMenuActions(
        this, [this] { return _EditSelectAllMenu_Action(); }, [this] { return _EditSelectNoneMenu_Action(); });
    DialogFrame::AddCloseAction(this, [this] { return close(); });
    // Uses the same shortcut as the main menu's Abort item, but only while this window is active.
    // It stays disabled until Event_MenuBarSelected copies the main toolbar's state.
    TransferAbortMenu = new QAction(this);
    TransferAbortMenu->setObjectName(QStringLiteral("TransferAbortMenu"));
    TransferAbortMenu->setShortcut(DialogFrame::MainMenuShortcut(QStringLiteral("TransferAbortMenu")));
    TransferAbortMenu->setShortcutContext(Qt::WindowShortcut);
    TransferAbortMenu->setEnabled(false);
    connect(TransferAbortMenu, &QAction::triggered, this, [this] { _TransferAbortMenu_Action(); });
    addAction(TransferAbortMenu);
}

// ---- Opening and closing

void Dlg_Info::Event_Opening()
{
    ParentWindow = App().ParentWindow;
    // Runs even without a parent window. In that case the controls keep their placeholder texts.
    Interface_RestoreState();
    if (!ParentWindow)
        return;
    CheckSelection();
    // A single entry is the list's own shared item, so later renames through
    // Update_SelectedItemName change it there too. Otherwise a blank item carries only the first
    // entry's location, if there is one, for ST_Where.
    if (Selection_Count == 1) {
        SelectedItemIndex = Selection_Index;
        SelectedItem = Selection_Entries.first();
    } else {
        SelectedItem = std::make_shared<FTP_DirectoryItem>();
        if (!Selection_Entries.isEmpty())
            SelectedItem->Location = Selection_Entries.first()->Location;
    }
    Interface_PopulateData();
    Interface_Init();
    // Abort follows the main window's own button.
    connect(ParentWindow->ToolbarMain->AbortButton, &QAction::changed, this, [this] { Event_MenuBarSelected(); });
    Event_MenuBarSelected();
}

void Dlg_Info::Event_Closing()
{
    // Only the first call saves; a second close does nothing.
    if (std::exchange(m_Closed, true))
        return;
    Interface_SaveState();
}

void Dlg_Info::closeEvent(QCloseEvent* event)
{
    Event_Closing();
    event->accept();
}

void Dlg_Info::Interface_RestoreState()
{
    // The preferences hold the last saved position. With no saved position, or coordinates off
    // every screen, the window keeps where the system put it.
    Main& app = App();
    int left = int(app.Prefs_GetInfoWindow_Left);
    int top = int(app.Prefs_GetInfoWindow_Top);
    // Never placed: it opens cascaded from its main window.
    if (left == 0 && top == 0)
        return;
    if (!kyToolbox::Screen_ValidCoordinates(left, top))
        return;
    move(left, top);
    app.Prefs_GetInfoWindow_Left = left;
    app.Prefs_GetInfoWindow_Top = top;
}

void Dlg_Info::Interface_SaveState()
{
    Main& app = App();
    // The current position is written to the preferences and saved to disk at once.
    app.Prefs_GetInfoWindow_Top = pos().y();
    app.Prefs_GetInfoWindow_Left = pos().x();
    app.Prefs_Save();
}

void Dlg_Info::CheckSelection()
{
    QList<InfoRules::SelectedRow> rows;
    // No parent window, list or selection model gives an empty row list, which
    // InfoRules::CheckSelection still turns into a selection.
    const RemoteFilesModel* model = ParentWindow ? ParentWindow->RemoteFiles : nullptr;
    const QItemSelectionModel* selected = ParentWindow ? ParentWindow->LB_Files->selectionModel() : nullptr;
    if (model && selected) {
        for (const QModelIndex& index : selected->selectedRows()) {
            const int row = index.row();
            // Skips selected rows the model no longer has, so ItemAt and Row are read only for
            // existing rows.
            if (row < model->rowCount())
                rows.append({row, model->ItemAt(row), model->Row(row).Parent});
        }
    }
    // Sorted by row so the entries follow the list's order, whatever order the rows were selected
    // in.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Row < b.Row; });
    const InfoRules::Selection selection = InfoRules::CheckSelection(rows);
    Selection_Count = selection.Count;
    Selection_Index = selection.Index;
    Selection_HasFolder = selection.HasFolder;
    Selection_Size = selection.Size;
    Selection_Entries = selection.Entries;
}

void Dlg_Info::Interface_PopulateData()
{
    // Needs SelectedItem set by Event_Opening; it is dereferenced without a check.
    const FTP_DirectoryItem& item = *SelectedItem;
    const bool several = Selection_Count > 1;
    const InfoRules::DateTexts dates = InfoRules::ModificationTexts(item.ModificationDate, Version::kLanguageCode());

    const QString title = InfoRules::Title(several ? InfoRules::ItemsText(Selection_Count) : item.Name);
    setWindowTitle(title);
    // The first match wins: several entries, then folder, then link, and otherwise the file icon
    // looked up by the name's extension.
    const QIcon icon = several  ? Interface_GetItemsIcon()
        : item.Folder           ? Interface_GetFolderIcon()
        : item.Linked           ? Interface_GetLinkIcon()
                                : Interface_GetFileIcon(item.Name);
    // The device pixel ratio picks the 64-pixel picture on double-density screens.
    CV_Icon->SetBackdrop(icon.pixmap(QSize(32, 32), devicePixelRatioF()));
    if (several) {
        ST_FileName->setText(InfoRules::ItemsText(Selection_Count));
        // With several entries the date line is hidden, so the header text moves down 10 pixels
        // into its space.
        ST_FileName->move(ST_FileName->x(), ST_FileName->y() + 10);
        ST_Modified2->hide();
    } else {
        ShowName(item.Name);
        ST_Modified2->setText(dates.Header);
    }
    App().Interface_UpdateWindowMenu(this, title);

    ST_Kind->setText(InfoRules::KindText(several, item.Folder, item.Linked));
    // A folder's size (or a selection's with a folder) is counted on demand, through the link.
    if (!((item.Folder || Selection_HasFolder) && item.Size == 0))
        ST_Size->setText(InfoRules::SizeText(several ? quint64(Selection_Size) : item.Size));
    ST_Where->setText(item.Location);
    // The General date shows only for one entry; several entries keep "--".
    if (Selection_Count == 1)
        ST_Modified->setText(dates.Value);
    ED_FileName->setText(item.Name);

    if (!several) {
        // Filling the boxes from the permissions also rewrites ED_Octal and ST_Perm through the
        // boxes' handler.
        ED_Owner->setText(item.Owner);
        ED_Group->setText(item.Group);
        Interface_Perm_FromString(item.Permissions);
        return;
    }
    QStringList owners;
    QStringList groups;
    QStringList permissions;
    for (const FTP_DirectoryItemPtr& entry : std::as_const(Selection_Entries)) {
        owners << entry->Owner;
        groups << entry->Group;
        permissions << entry->Permissions;
    }
    // With several entries, a field is filled only when InfoRules::SharedValue returns a value for
    // all of them. Otherwise the field, or the boxes, stay as created.
    if (const std::optional<QString> owner = InfoRules::SharedValue(owners))
        ED_Owner->setText(*owner);
    if (const std::optional<QString> group = InfoRules::SharedValue(groups))
        ED_Group->setText(*group);
    if (const std::optional<QString> shared = InfoRules::SharedValue(permissions))
        Interface_Perm_FromString(*shared);
}

void Dlg_Info::Interface_Init()
{
    for (QPushButton* button : {PB_FileRename, PB_Ownership, PB_Permissions})
        kyToolbox::Interface_SetButtonHeight(button);
    const bool folders = SelectedItem->Folder || Selection_HasFolder;
    // "All folder contents" can only be ticked when the selection holds a folder.
    CK_OwnerShip->setEnabled(folders);
    CK_Permissions->setEnabled(folders);
    if (folders && SelectedItem->Size == 0)
        ShowSizeLink();

    const InfoLayout::TextMeasure& measure = InfoLayout::Measure();
    // Widths are measured in each control's own font, as it draws.
    auto width = [&measure](const QWidget* control, const QString& text) { return measure.Width(text, control->font()); };
    auto label = [&width](const QLabel* control) { return width(control, control->text()); };
    auto caption = [&width](const QPushButton* control) { return width(control, control->text()); };

    InfoLayout::ColumnsInput in;
    in.WindowWidth = kWidth;
    // The designed caption and heading widths from CreateControls go to ColumnsFor as CaptionFloor
    // and HeadFloor.
    in.CaptionFloor = ST_KindLabel->width();
    in.HeadFloor = ST_ReadLabel->width();
    // Box 0's width stands for all nine, which CreateControls made the same size.
    in.BoxWidth = CK_Perm(0)->width();
    in.OctalWidth = ED_Octal->width();
    in.General = {label(ST_KindLabel), label(ST_SizeLabel), label(ST_WhereLabel), label(ST_CreatedLabel),
                  label(ST_ModifiedLabel)};
    in.Ownership = {label(ST_OwnerLabel), label(ST_GroupLabel)};
    in.Heads = {label(ST_ReadLabel), label(ST_WriteLabel), label(ST_ExecuteLabel)};
    in.PermissionRows = {label(ST_PermOwnerLabel), label(ST_PermGroupLabel), label(ST_PermOthersLabel),
                         label(ST_UnixLabel)};
    in.Buttons = {caption(PB_FileRename), caption(PB_Ownership), caption(PB_Permissions)};
    const InfoLayout::Columns columns = InfoLayout::ColumnsFor(in);

    for (QLabel* control : {ST_KindLabel, ST_SizeLabel, ST_WhereLabel, ST_CreatedLabel, ST_ModifiedLabel})
        SetLeftAndWidth(control, 0, columns.GeneralCaptions);
    for (QLabel* control : {ST_Kind, ST_Size, ST_Where, ST_Created, ST_Modified})
        SetLeftAndWidth(control, columns.ValueLeft, columns.ValueWidth);
    for (QLabel* control : {ST_OwnerLabel, ST_GroupLabel})
        SetLeftAndWidth(control, 0, columns.OwnershipCaptions);
    for (QLineEdit* control : {ED_Owner, ED_Group})
        SetLeftAndWidth(control, columns.FieldLeft, columns.FieldWidth);
    QLabel* const heads[3] = {ST_ReadLabel, ST_WriteLabel, ST_ExecuteLabel};
    for (int k = 0; k < 3; ++k) {
        SetLeftAndWidth(heads[k], columns.HeadLeft[k], columns.HeadWidth);
        for (int row = 0; row < 3; ++row)
            SetLeftAndWidth(CK_Perm(3 * row + k), columns.BoxLeft[k], CK_Perm(3 * row + k)->width());
    }
    for (QLabel* control : {ST_PermOwnerLabel, ST_PermGroupLabel, ST_PermOthersLabel, ST_UnixLabel})
        SetLeftAndWidth(control, 0, columns.PermissionCaptions);
    SetLeftAndWidth(ED_Octal, columns.OctalLeft, ED_Octal->width());
    SetLeftAndWidth(ST_Perm, columns.PermLeft, ST_Perm->width());
    QPushButton* const buttons[3] = {PB_FileRename, PB_Ownership, PB_Permissions};
    for (int k = 0; k < 3; ++k)
        SetLeftAndWidth(buttons[k], columns.Buttons[k].Left, columns.Buttons[k].Width);

    // The location and the date grow downwards when their texts need more lines.
    InfoLayout::RowsInput rowsIn;
    // RowsFor works out how many lines the location and the date take. Later rows and the Modified
    // caption move down to match.
    rowsIn.LineHeight = measure.LineHeight(ST_Kind->font());
    rowsIn.KindHeight = ST_Kind->height();
    rowsIn.WhereText = label(ST_Where);
    rowsIn.WhereWidth = ST_Where->width();
    rowsIn.WhereTop = ST_Where->y();
    rowsIn.WhereHeight = ST_Where->height();
    rowsIn.CreatedTop = ST_Created->y();
    rowsIn.CreatedHeight = ST_CreatedLabel->height();
    rowsIn.ModifiedText = label(ST_Modified);
    // A date with its own line break takes more lines whatever its width.
    rowsIn.ModifiedBreak = ST_Modified->text().contains(QLatin1Char('\n'));
    rowsIn.ModifiedWidth = ST_Modified->width();
    rowsIn.ModifiedTop = ST_Modified->y();
    rowsIn.ModifiedHeight = ST_Modified->height();
    const InfoLayout::Rows rows = InfoLayout::RowsFor(rowsIn);
    // Height and top come from RowsFor; the column position set above is kept.
    ST_Where->setGeometry(ST_Where->x(), rows.WhereTop, ST_Where->width(), rows.WhereHeight);
    SetTop(ST_CreatedLabel, rows.CreatedTop);
    SetTop(ST_Created, rows.CreatedTop);
    SetTop(ST_ModifiedLabel, rows.ModifiedCaptionTop);
    ST_Modified->setGeometry(ST_Modified->x(), rows.ModifiedTop, ST_Modified->width(), rows.ModifiedHeight);

    // Must follow the rows: DistributeControls starts below ST_Modified's new bottom.
    Interface_DistributeControls();
}

// ---- Sections

// The show operations change what shows; Interface_DistributeControls places everything.

void Dlg_Info::Interface_ShowDetailsPanel(bool show)
{
    // Visibility only; Interface_DistributeControls decides the positions.
    SetVisible({ST_KindLabel, ST_SizeLabel, ST_WhereLabel, ST_CreatedLabel, ST_ModifiedLabel, ST_Kind, ST_Size,
                ST_Where, ST_Created, ST_Modified},
               show);
}

void Dlg_Info::Interface_ShowNamePanel(bool show)
{
    SetVisible({ED_FileName, PB_FileRename}, show);
}

void Dlg_Info::Interface_ShowOwnerShipPanel(bool show)
{
    SetVisible({ST_OwnerLabel, ST_GroupLabel, ED_Owner, ED_Group, CK_OwnerShip, PB_Ownership}, show);
}

void Dlg_Info::Interface_ShowPermissionsPanel(bool show)
{
    SetVisible({ST_ReadLabel, ST_WriteLabel, ST_ExecuteLabel, ST_PermOwnerLabel, ST_PermGroupLabel,
                ST_PermOthersLabel},
               show);
    for (QCheckBox* box : m_Perm)
        box->setVisible(show);
    SetVisible({ST_UnixLabel, ED_Octal, ST_Perm, CK_Permissions, PB_Permissions}, show);
}

// Several entries cannot share one name, so the whole Name section goes, including its title,
// triangle and the separator above it.
void Dlg_Info::Interface_HideNamePanel()
{
    Interface_ShowNamePanel(false);
    SetVisible({DisclosureTriangle2, Separator1, ST_NameGroup}, false);
}

void Dlg_Info::Interface_DistributeControls()
{
    // Runs after Interface_Init and on every triangle toggle. InfoLayout::SectionsFor turns the
    // open states and control heights into the visibility of each section body and the tops of
    // everything below General, plus the window height.
    InfoLayout::SectionsInput in;
    in.Open = {DisclosureTriangle1->isChecked(), DisclosureTriangle2->isChecked(), DisclosureTriangle3->isChecked(),
               DisclosureTriangle4->isChecked()};
    in.Several = Selection_Count > 1;
    in.Triangle1Top = DisclosureTriangle1->y();
    in.Triangle1Height = DisclosureTriangle1->height();
    // ST_Modified's bottom already reflects the extra lines RowsFor gave it.
    in.ModifiedBottom = ST_Modified->y() + ST_Modified->height();
    in.FileNameHeight = ED_FileName->height();
    in.GroupHeight = ED_Group->height();
    in.OctalHeight = ED_Octal->height();
    in.ButtonHeight = PB_FileRename->height();
    const InfoLayout::Sections s = InfoLayout::SectionsFor(in);

    Interface_ShowDetailsPanel(s.Body[0]);
    // With several entries the Name section stays hidden whatever its triangle says.
    if (in.Several)
        Interface_HideNamePanel();
    else
        Interface_ShowNamePanel(s.Body[1]);
    Interface_ShowOwnerShipPanel(s.Body[2]);
    Interface_ShowPermissionsPanel(s.Body[3]);

    SetTop(Separator1, s.Separator1);
    SetTop(DisclosureTriangle2, s.Triangle2);
    SetTop(ST_NameGroup, s.NameGroup);
    SetTop(ED_FileName, s.FileName);
    SetTop(Separator2, s.Separator2);
    SetTop(DisclosureTriangle3, s.Triangle3);
    SetTop(ST_OwnershipGroup, s.OwnershipGroup);
    SetTop(ST_OwnerLabel, s.OwnerLabel);
    SetTop(ST_GroupLabel, s.GroupLabel);
    SetTop(ED_Owner, s.Owner);
    SetTop(ED_Group, s.Group);
    SetTop(Separator3, s.Separator3);
    SetTop(DisclosureTriangle4, s.Triangle4);
    SetTop(ST_PermissionsGroup, s.PermissionsGroup);
    for (QLabel* head : {ST_ReadLabel, ST_WriteLabel, ST_ExecuteLabel})
        SetTop(head, s.Heads);
    QLabel* const rowCaptions[3] = {ST_PermOwnerLabel, ST_PermGroupLabel, ST_PermOthersLabel};
    for (int row = 0; row < 3; ++row) {
        SetTop(rowCaptions[row], s.PermissionRows[row]);
        for (int k = 0; k < 3; ++k)
            SetTop(CK_Perm(3 * row + k), s.PermissionRows[row]);
    }
    SetTop(ST_UnixLabel, s.UnixLabel);
    SetTop(ED_Octal, s.Octal);
    SetTop(ST_Perm, s.Perm);
    SetTop(PB_FileRename, s.Buttons[0]);
    SetTop(PB_Ownership, s.Buttons[1]);
    SetTop(PB_Permissions, s.Buttons[2]);
    for (const auto& [box, button] : {std::pair {CK_OwnerShip, PB_Ownership}, std::pair {CK_Permissions, PB_Permissions}})
        box->setGeometry(box->x(), button->y(), box->width(), button->height());
    // The window grows or shrinks to the open sections; the width never changes.
    setFixedSize(kWidth, s.WindowHeight);
}

bool Dlg_Info::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Size-label events go to the link handlers. Only a press on the link is consumed; everything
    // else still reaches the label.
    if (watched == ST_Size) {
        if (type == QEvent::Enter)
            ST_Size_MouseEnter();
        else if (type == QEvent::Leave)
            ST_Size_MouseExit();
        else if (type == QEvent::MouseButtonPress)
            return ST_Size_MouseDown();
        else if (type == QEvent::MouseButtonRelease)
            ST_Size_MouseUp();
        return false;
    }
    // Anything other than a left press on a section title passes on unchanged.
    if (type != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    // A press on a section's name opens or closes it as its triangle does.
    const std::pair<QObject*, QAbstractButton*> groups[] = {{ST_GeneralGroup, DisclosureTriangle1},
                                                        {ST_NameGroup, DisclosureTriangle2},
                                                        {ST_OwnershipGroup, DisclosureTriangle3},
                                                        {ST_PermissionsGroup, DisclosureTriangle4}};
    for (const auto& [group, triangle] : groups) {
        if (watched == group) {
            // Toggling emits toggled, which places the sections again; the press is then consumed.
            triangle->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Permissions

InfoPermissions::Boxes Dlg_Info::PermBoxes() const
{
    // The nine box states, in grid order.
    InfoPermissions::Boxes boxes {};
    for (int i = 0; i < 9; ++i)
        boxes[std::size_t(i)] = CK_Perm(i)->isChecked();
    return boxes;
}

void Dlg_Info::SetPermBoxes(const InfoPermissions::Boxes& boxes)
{
    // One box at a time: each change runs the boxes' handler.
    for (int i = 0; i < 9; ++i)
        CK_Perm(i)->setChecked(boxes[std::size_t(i)]);
}

QString Dlg_Info::Interface_Perm_ToOctal() const
{
    return InfoPermissions::ToOctal(PermBoxes());
}

QString Dlg_Info::Interface_Perm_ToString() const
{
    return InfoPermissions::ToString(PermBoxes());
}

void Dlg_Info::Interface_Perm_FromOctal(const QString& text)
{
    // FromOctal also gets the current boxes, so whatever it leaves alone keeps its present state.
    SetPermBoxes(InfoPermissions::FromOctal(text, PermBoxes()));
}

void Dlg_Info::Interface_Perm_FromString(const QString& text)
{
    SetPermBoxes(InfoPermissions::FromString(text));
}

void Dlg_Info::CK_Perm_ValueChanged(QCheckBox*)
{
    // While the field's own text is being read into the boxes, the field keeps what was typed.
    if (!Status_Locked) {
        // The caret is kept so that rewriting the field while the boxes are clicked doesn't move
        // the user's place in it.
        const int caret = ED_Octal->cursorPosition();
        ED_Octal->setText(Interface_Perm_ToOctal());
        ED_Octal->setCursorPosition(caret);
    }
    // The symbolic text always follows the boxes, locked or not.
    ST_Perm->setText(Interface_Perm_ToString());
}

void Dlg_Info::ED_Octal_TextChanged()
{
    // Held until the function returns, through the scope guard. Boxes changed by the typed digits
    // then update only ST_Perm, not the field being typed in.
    Status_Locked = true;
    const auto unlock = qScopeGuard([this] { Status_Locked = false; });
    Interface_Perm_FromOctal(InfoPermissions::Padded(ED_Octal->text()));
}

// ---- Commands

bool Dlg_Info::RefuseWhileBusy(bool countsAllowed)
{
    // With no parent or entry the command is refused silently; only a busy parent gets the sound.
    if (!ParentWindow || !SelectedItem)
        return true;
    // A second task on the main window's connection would run into the one it is doing.
    const bool busy = !ParentWindow->Status_Idle
        && !(countsAllowed && ParentWindow->Status_CurrentProcess == kCountingProcess);
    if (busy)
        Seams::PlaySound(QString());
    return busy;
}

bool Dlg_Info::RefuseForAnotherAccount()
{
    // The main window may have moved on to another server with the same paths: nothing goes there.
    if (ParentWindow && ParentWindow->Session_ActsFor(this))
        return false;
    // The refusal shows an error alert, parented to this window, and the command is dropped.
    kyToolbox::Interface_ShowAlert(2, GenericStrings::kError(), kAlerts::kAlert_InfoNotConnected(), QString(),
                                   kStandardButtons::kOkBtn(), QString(), QString(), false, false, this, false);
    return true;
}

void Dlg_Info::PB_FileRename_Pressed()
{
    // An unchanged name sends nothing.
    if (!SelectedItem || ED_FileName->text() == SelectedItem->Name)
        return;
    // No name: in the entry's folder it would name the folder itself.
    if (ED_FileName->text().isEmpty()) {
        Seams::PlaySound(QString());
        return;
    }
    if (RefuseWhileBusy(false) || RefuseForAnotherAccount())
        return;
    // The old name and the entry's folder go along, so the parent can find the entry. SelectedItem
    // keeps the old name until Update_SelectedItemName is called.
    ParentWindow->File_RenameItem(SelectedItem, SelectedItem->Name, ED_FileName->text(), this, SelectedItem->Location);
    App().Interface_RefreshMenus();
}

void Dlg_Info::PB_Ownership_Pressed()
{
    if (RefuseWhileBusy(false) || RefuseForAnotherAccount())
        return;
    // Owner and group are trimmed and joined with a semicolon: " root " and "wheel" give
    // "root;wheel". Empty fields still send, such as ";wheel".
    const QString value = ED_Owner->text().trimmed() + QLatin1Char(';') + ED_Group->text().trimmed();
    // One request per selected entry, each with its own folder flag and location and the same
    // recursive choice.
    for (const FTP_DirectoryItemPtr& entry : std::as_const(Selection_Entries))
        ParentWindow->File_SetOwnerAndGroup(entry->Name, entry->Folder, value, CK_OwnerShip->isChecked(), entry->Location);
    App().Interface_RefreshMenus();
}

void Dlg_Info::PB_Permissions_Pressed()
{
    // An empty field is refused with a sound, even though the boxes always have a value.
    if (ED_Octal->text().trimmed().isEmpty()) {
        Seams::PlaySound(QString());
        return;
    }
    if (RefuseWhileBusy(false) || RefuseForAnotherAccount())
        return;
    // What the boxes show, whatever is typed: "8" keeps a triad, a letter clears one.
    const QString mode = Interface_Perm_ToOctal();
    for (const FTP_DirectoryItemPtr& entry : std::as_const(Selection_Entries))
        ParentWindow->File_SetPermissions(entry->Name, entry->Folder, mode, CK_Permissions->isChecked(), entry->Location);
    App().Interface_RefreshMenus();
}

bool Dlg_Info::CalculateFolderSize()
{
    if (!ParentWindow || RefuseForAnotherAccount())
        return false;
    // One entry sends the shared item itself with the flag set; several send the whole entry list
    // with it clear.
    if (Selection_Count == 1)
        return ParentWindow->File_FolderSize(SelectedItem, this, true);
    return ParentWindow->File_FolderSize(Selection_Entries, this, false);
}

void Dlg_Info::ShowSizeLink()
{
    // The link look is underlined, not bold and in kLinkColour. The mouse handlers act only while
    // the label shows kCalculateBtn's text.
    QFont font = ST_Size->font();
    font.setUnderline(true);
    font.setBold(false);
    ST_Size->setFont(font);
    SetTextColour(ST_Size, kLinkColour);
    ST_Size->setText(kStandardButtons::kCalculateBtn());
}

bool Dlg_Info::ST_Size_MouseDown()
{
    // A press counts only on the link. Bold then gives it a pressed look until release.
    m_SizePressed = ST_Size->text() == kStandardButtons::kCalculateBtn();
    if (!m_SizePressed)
        return false;
    QFont font = ST_Size->font();
    font.setBold(true);
    ST_Size->setFont(font);
    return true;
}

void Dlg_Info::ST_Size_MouseUp()
{
    // The release reaches the label that took the press, even outside it, so any release after a
    // press on the link starts the count.
    if (std::exchange(m_SizePressed, false) && ST_Size->text() == kStandardButtons::kCalculateBtn()) {
        if (RefuseWhileBusy(true)) {
            // Refused while busy: the link comes back with its normal weight.
            ShowSizeLink();
        } else {
            QFont font = ST_Size->font();
            font.setBold(false);
            ST_Size->setFont(font);
            // While counting, the text is emptied and the wheel turns in its place.
            ST_Size->setText(QString());
            ProgressWheel_Size->show();
            // Nothing was asked (no connection to ask): the link is offered again.
            if (!CalculateFolderSize()) {
                ProgressWheel_Size->hide();
                ShowSizeLink();
            }
        }
    }
    // Menus are refreshed on every release, whether a count started or not.
    App().Interface_RefreshMenus();
}

void Dlg_Info::ST_Size_MouseEnter()
{
    // The hand cursor shows only while the label is a link.
    if (ST_Size->text() == kStandardButtons::kCalculateBtn())
        ST_Size->setCursor(Qt::PointingHandCursor);
}

void Dlg_Info::ST_Size_MouseExit()
{
    if (ST_Size->text() == kStandardButtons::kCalculateBtn())
        ST_Size->setCursor(Qt::ArrowCursor);
}

void Dlg_Info::ShowName(const QString& name)
{
    const InfoLayout::TextMeasure& measure = InfoLayout::Measure();
    const QFont font = ST_FileName->font();
    // InfoRules::FitName shortens the name to the header's width, measured in the header's font.
    ST_FileName->setText(
        InfoRules::FitName(name, ST_FileName->width(), [&](const QString& text) { return measure.Width(text, font); }));
}

void Dlg_Info::Update_SelectedItemName(const QString& name)
{
    if (!SelectedItem)
        return;
    // Changes the shared entry, so the main list's item carries the new name as well.
    SelectedItem->Name = name;
    // Title and header name what the entry is called now; the name field keeps what was typed.
    if (Selection_Count == 1) {
        setWindowTitle(InfoRules::Title(name));
        ShowName(name);
    }
}

// ---- Menus

void Dlg_Info::Event_MenuBarSelected()
{
    // Abort is enabled only while the main toolbar's Abort button is; with no parent it stays
    // disabled.
    TransferAbortMenu->setEnabled(ParentWindow && ParentWindow->ToolbarMain->AbortButton->isEnabled());
}

bool Dlg_Info::_EditSelectAllMenu_Action()
{
    return DialogFrame::SelectAll(this);
}

bool Dlg_Info::_EditSelectNoneMenu_Action()
{
    return DialogFrame::SelectNone(this);
}

bool Dlg_Info::_TransferAbortMenu_Action()
{
    // The state is synced again first, so a stale enabled item never aborts.
    Event_MenuBarSelected();
    if (ParentWindow && TransferAbortMenu->isEnabled())
        ParentWindow->FTP_AbortProcess(false);
    return true;
}

// ---- Icons

QIcon Dlg_Info::Interface_GetFileIcon(const QString& name)
{
    // The system's icon of a file of that kind: named as no file is (nothing is made to ask).
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension is the text after the last dot, lower-cased, or the whole name when there is
    // no dot. "Report.TXT" gives ".txt"; "Makefile" gives ".makefile".
    const QString extension = QLatin1Char('.') + (dot < 0 ? name : name.mid(dot + 1)).toLower();
    // A path in the temporary folder carrying only that extension. The file itself is never
    // created; the icon is looked up by its name.
    const QString proxy = QDir(App().Folder_Temporary).filePath(QStringLiteral("temp") + extension);
    return TwoSizes([&](int size) {
        const QPixmap icon = kyToolbox::File_GetIconFromDatabase(proxy, size);
        // When the system has no icon for that kind of file, ArtworkFiles draws one from the name.
        return icon.isNull() ? QPixmap::fromImage(ArtworkFiles::FilePicture(name, size)) : icon;
    });
}

QIcon Dlg_Info::Interface_GetFolderIcon()
{
    return TwoSizes([](int size) { return QPixmap::fromImage(ArtworkFiles::FolderPicture(size)); });
}

QIcon Dlg_Info::Interface_GetLinkIcon()
{
    return TwoSizes([](int size) { return QPixmap::fromImage(ArtworkFiles::AliasPicture(size)); });
}

QIcon Dlg_Info::Interface_GetItemsIcon()
{
    // Several entries show the toolbar's Btn_Duplicate icon.
    return ArtworkMain::ToolbarIcon(QStringLiteral("Btn_Duplicate"));
}

} // namespace quobra
