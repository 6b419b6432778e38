// The editor window: its form, how it opens and loads its file, the syntax editor's mode, theme
// and events, and its activation.
#include "ui/editor/Dlg_Edit.h"

#include "app/Main.h"
#include "platform/Exceptions.h"
#include "texts/GenericStatus.h"
#include "texts/GenericStrings.h"
#include "texts/Internal.h"
#include "texts/Multilingua.h"
#include "ui/controls/WindowEvents.h"
#include "ui/controls/cCanvas.h"
#include "ui/editor/EditorModes.h"
#include "ui/editor/Dlg_FindReplace.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/UndoableEditField.h"
#include "ui/editor/cFindSettings.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/menus/Menu_Edit.h"
#include "util/gFileTypes.h"
#include "util/kyToolbox_Screens.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quobra {

namespace {

// The form's size, and its smallest.
constexpr int kWidth = 600;
// Also the bound that ToInt applies to numbers from the preferences.
constexpr int kHeight = 400;
constexpr int kLargest = 32000;
// The pages end this far above the window's bottom edge.
constexpr int kBottomMargin = 15;
// A picture window is at least this wide and high; a taller picture gets its height and a margin.
constexpr int kPictureMinimumWidth = 600;
// A picture up to 150 high gets the minimum of 156; a taller one gets its own height plus 16, for
// example 300 gives 316.
constexpr int kPictureMinimumHeight = 156;
constexpr int kPictureTallest = 150;
constexpr int kPictureMargin = 16;

int ToInt(qint64 value)
{
    // Clamps to ±32000 before narrowing, so a large 64-bit value cannot wrap: 100000 gives 32000.
    return int(std::clamp<qint64>(value, -kLargest, kLargest));
}

} // namespace

Dlg_Edit::Dlg_Edit(QWidget* parent)
    : QMainWindow(parent)
{
    // Closing deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls come first, because Event_Opening uses MenuBar and the minimum size that
    // CreateControls sets.
    CreateControls();
    Event_Opening();
}

Dlg_Edit::Dlg_Edit(Dlg_Main* parentWindow, const QString& name, const QString& folder, const QString& file,
                   qint64 windowID)
    : Dlg_Edit(nullptr)
{
    // Stays true until the first activation, which claims the find window again.
    Opening = true;
    // Replaces the App().ParentWindow that Event_Opening stored during the delegated constructor.
    ParentWindow = parentWindow;
    ItemName = name;
    ItemPath = folder;
    ItemFile = file;
    WindowID = windowID;
    // A constructor cannot report failure, so the result is kept for Create to check.
    m_LoadFailed = !LoadContents();
}

Dlg_Edit::~Dlg_Edit()
{
    // The field goes with the window's children, after this part of the window: nothing it
    // reports then may reach the window's handlers.
    if (ED_Text) {
        // Disconnecting and clearing the callbacks stops the field from calling into a window that
        // is half destroyed.
        ED_Text->disconnect(this);
        ED_Text->TextChange = nullptr;
        ED_Text->KeyDown = nullptr;
        ED_Text->Modified = nullptr;
    }
}

Dlg_Edit* Dlg_Edit::Create(Dlg_Main* parentWindow, const QString& name, const QString& folder,
                           const QString& file, qint64 windowID)
{
    auto* editor = new Dlg_Edit(parentWindow, name, folder, file, windowID);
    // On a failed load the window is deleted before it is ever shown, and the caller gets nullptr.
    if (!editor->LoadFailed())
        return editor;
    delete editor;
    return nullptr;
}

// ---- Form

void Dlg_Edit::CreateControls()
{
    setWindowTitle(QStringLiteral("Untitled"));
    MenuBar = new Menu_Edit(this);
    setMenuBar(MenuBar);
    // The form's sizes are the content's, below the menu bar.
    setMinimumSize(WindowSize(kWidth, kHeight));
    setMaximumSize(kLargest, kLargest);
    resize(WindowSize(kWidth, kHeight));

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    // The only margin is kBottomMargin below the pages.
    layout->setContentsMargins(0, 0, 0, kBottomMargin);
    layout->setSpacing(0);
    PP_ViewEdit = new QStackedWidget(content);
    PP_ViewEdit->setObjectName(QStringLiteral("PP_ViewEdit"));
    layout->addWidget(PP_ViewEdit);
    setCentralWidget(content);

    ED_Text = new UndoableEditField(PP_ViewEdit);
    ED_Text->setObjectName(QStringLiteral("ED_Text"));
    ED_Text->setAcceptRichText(false);
    ED_Text->AllowTabs = false;
    ED_Text->setLineWrapMode(QTextEdit::WidgetWidth);
    ED_Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = ED_Text->palette();
    colours.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xE9));
    colours.setColor(QPalette::Text, Qt::black);
    ED_Text->setPalette(colours);
    QFont font(Internal::kDefaultProportionalFont());
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(12);
    ED_Text->setFont(font);
    // These are plain callbacks, not signals, which is why the destructor clears them by hand.
    ED_Text->TextChange = [this] { ED_Text_TextChange(); };
    ED_Text->KeyDown = [this](const QString& key) { return ED_Text_KeyDown(key); };
    ED_Text->Modified = [this](const std::shared_ptr<UndoableAction>& action) { ED_Text_Modified(action); };
    connect(ED_Text, &QTextEdit::selectionChanged, this, [this] { ED_Text_SelectionChanged(); });
    ED_Text_Opening();
    // The order of the pages sets the indices the loaders switch to: 0 is the text field, 1 the
    // canvas, 2 the syntax editor.
    PP_ViewEdit->addWidget(ED_Text);

    Canvas1 = new cCanvas(PP_ViewEdit);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    PP_ViewEdit->addWidget(Canvas1);

    GSE_Edit = new SyntaxEditor(PP_ViewEdit);
    GSE_Edit->setObjectName(QStringLiteral("GSE_Edit"));
    connect(GSE_Edit, &SyntaxEditor::Change, this, [this] { GSE_Edit_Change(); });
    connect(GSE_Edit, &SyntaxEditor::FileDropped, this,
            [this](const QString& name, const QString& text) { GSE_Edit_FileDropped(name, text); });
    connect(GSE_Edit, &SyntaxEditor::Opening, this, [this] { GSE_Edit_Opening(); });
    // Undo and Redo (and their keys) follow what the page can do.
    connect(GSE_Edit, &SyntaxEditor::UndoChanged, this, [this] { MenuBar->Refresh(); });
    PP_ViewEdit->addWidget(GSE_Edit);

    PP_ViewEdit->setCurrentIndex(0);
    AddMenuHandlers();
}

QSize Dlg_Edit::WindowSize(int contentWidth, int contentHeight) const
{
    // For example, 600 by 400 content with a menu bar hinting 24 gives 600 by 424.
    return QSize(contentWidth, contentHeight + MenuBar->sizeHint().height());
}

// ---- Opening

void Dlg_Edit::Event_Opening()
{
    ParentWindow = App().ParentWindow;
    // Captions are completed before the saved frame is restored.
    MenuBar->CompleteCaptions();
    Interface_RestoreState();
}

void Dlg_Edit::Interface_RestoreState()
{
    Main& app = App();
    // Passes the minimum size that CreateControls set, so the restore sees the same lower bound.
    kyToolbox::Screen_RestoreFrame(this, app.Prefs_EditWindow_Left, app.Prefs_EditWindow_Top,
                                   app.Prefs_EditWindow_Width, app.Prefs_EditWindow_Height, minimumSize());
}

// ---- Loading

bool Dlg_Edit::LoadContents()
{
    // Joins folder and name with exactly one slash: "/a/" and "b" give "/a/b", and so do "/a" and
    // "b".
    setWindowTitle(ItemPath + (ItemPath.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + ItemName);
    // With no local file the window stays on the empty text page and reports success, without
    // claiming the find window.
    if (ItemFile.isEmpty())
        return true;
    Main& app = App();
    // A file that is neither a picture nor a text file loads nothing, yet the load still succeeds.
    if (app.File_IsaPicture(ItemFile)) {
        if (!LoadPicture())
            return false;
    } else if (app.File_IsaTextFile(ItemFile)) {
        if (!LoadText())
            return false;
    }
    Interface_SetFindDlgSettings();
    return true;
}

bool Dlg_Edit::LoadPicture()
{
    QImageReader reader(ItemFile);
    const QImage picture = reader.read();
    // An unreadable or undecodable image fails the load, and Create then discards the window.
    if (picture.isNull())
        return false;
    // ItemType is 1 for a picture and 0 for text.
    ItemType = 1;
    Canvas1->SetBackdrop(QPixmap::fromImage(picture));
    // The window fits the picture, never smaller than 600 by 156.
    const int width = std::max(picture.width(), kPictureMinimumWidth);
    const int height = picture.height() > kPictureTallest ? picture.height() + kPictureMargin : kPictureMinimumHeight;
    // The minimum is reset to the picture minimum, so the window can be made smaller again after
    // the resize.
    setMinimumSize(WindowSize(kPictureMinimumWidth, kPictureMinimumHeight));
    resize(WindowSize(width, height));
    PP_ViewEdit->setCurrentIndex(1);
    return true;
}

bool Dlg_Edit::LoadText()
{
    QFile file(ItemFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A read that fails part way fails the load rather than showing a cut-off text.
    if (file.error() != QFileDevice::NoError)
        return false;
    ItemType = 0;
    // The detected encoding is kept in ItemEncoding and used to decode the bytes.
    ItemEncoding = TextFileCodec::Detect(bytes);
    const QString text = TextFileCodec::Decode(bytes, ItemEncoding);
    // Only the value 1 selects the syntax editor page; any other value uses the plain field.
    if (App().Prefs_UseHTMLSyntaxEditor == 1) {
        PP_ViewEdit->setCurrentIndex(2);
        GSE_Edit->SetText(text);
        // The mode is chosen from the file's name; the theme and font size come from the
        // preferences.
        Interface_SetTextEditorMode(ItemFile);
        Interface_SetTextEditorTheme();
        GSE_Edit->DeselectAll();
    } else {
        PP_ViewEdit->setCurrentIndex(0);
        PlainTextLines::Show(*ED_Text, text);
    }
    // Set after the page is filled, so change events raised while loading leave the file marked
    // unchanged.
    Changed = false;
    return true;
}

void Dlg_Edit::Interface_SetFindDlgSettings()
{
    // The find window of this window's own main window.
    Dlg_FindReplace* finder = OpenFindWindow();
    // Without a find window there is nothing to claim.
    if (!finder)
        return;
    // Recorded in App(), so the find window's actions go to this editor.
    App().FindParentWindow = this;
    ClaimFindWindow(finder);
}

// ---- Activation

void Dlg_Edit::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The activation helper picks one of the two handlers below.
    WindowEvents::Activation(event, this, [this] { Event_Activated(); }, [this] { Event_Deactivated(); });
}

void Dlg_Edit::Event_Activated()
{
    // Only the first activation claims the find window; later activations just reapply the theme.
    if (Opening) {
        Opening = false;
        Interface_SetFindDlgSettings();
    }
    // Reapplied on every activation, so preference changes made in another window show here.
    Interface_SetTextEditorTheme();
}

void Dlg_Edit::Event_Deactivated()
{
    // Skipped when there is no main window; otherwise that window refreshes its menu items.
    if (ParentWindow)
        ParentWindow->Interface_EnableMenuItems();
}

// ---- Mode and theme

void Dlg_Edit::Interface_SetTextEditorMode(const QString& file)
{
    // The mode changes only when the file name maps to one; otherwise the editor keeps its current
    // mode.
    if (const std::optional<int> mode =
            EditorModes::ModeForFileName(QFileInfo(file).fileName(), EditorModes::Window::Editor))
        GSE_Edit->SetMode(*mode);
}

void Dlg_Edit::Interface_SetTextEditorTheme()
{
    // The body runs under Guard with this label; RequireObject covers a missing GSE_Edit.
    Guard(QStringLiteral("[Dlg_Edit] Interface_SetTextEditorTheme (method)"), [&] {
        RequireObject(GSE_Edit, "GSE_Edit");
        // The theme is applied only when the preference's name maps to a number.
        if (const std::optional<int> theme = EditorModes::ThemeNumber(App().Prefs_TextEditorTheme))
            GSE_Edit->SetTheme(*theme);
        // A size of 0 or less leaves the editor's font size as it is; larger values pass through
        // ToInt, so they are capped at 32000.
        if (App().Prefs_TextEditorSize > 0)
            GSE_Edit->SetFontSize(ToInt(App().Prefs_TextEditorSize));
    });
}

// ---- The controls' events

void Dlg_Edit::GSE_Edit_Change()
{
    Changed = true;
}

void Dlg_Edit::GSE_Edit_FileDropped(const QString&, const QString& text)
{
    // The loader is shown while the dropped file's text is inserted at the caret.
    GSE_Edit->LoaderShow();
    GSE_Edit->InsertText(text);
    GSE_Edit->LoaderHide();
}

void Dlg_Edit::GSE_Edit_Opening()
{
    GSE_Edit->SetFileDropAllowed(true);
    // Drops of any file type are accepted.
    GSE_Edit->AcceptFileDrop(gFileTypes::Any().Name);
    GSE_Edit->SetFileDropCaption(Multilingua::kDropYourHTMLFileHere());
    GSE_Edit->SetFileDropCaptionWorking(GenericStatus::kStatus_LoadingFileUndefined());
}

void Dlg_Edit::ED_Text_TextChange()
{
    Changed = true;
}

bool Dlg_Edit::ED_Text_KeyDown(const QString& key)
{
    // Tab stays a character of the text, not a move to the next control.
    if (key == QLatin1String("\t"))
        ED_Text->textCursor().insertText(key);
    return false;
}

// The window keeps no undo records of its own.
void Dlg_Edit::ED_Text_Modified(const std::shared_ptr<UndoableAction>&) {}

void Dlg_Edit::ED_Text_Opening()
{
    // Automatic formatting is off, so typed text is stored exactly as entered.
    ED_Text->setAutoFormatting(QTextEdit::AutoNone);
}

void Dlg_Edit::ED_Text_SelectionChanged()
{
    // Cut, Copy and Use Selection for Find follow the selection.
    Event_MenuBarSelected();
}

} // namespace quobra
