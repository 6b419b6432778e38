/*
 * Builds the find-and-replace window: it creates its controls, lays them out from measured caption
 * widths, restores the saved position and options, and prefills this run's last texts. Each button
 * copies the controls into the shared cFindSettings request, sets its start and stop from the text
 * area's selection, and hands it to the editor's Document_Find. Replace is different: it swaps the
 * current selection directly when that selection equals the find text. Editing the find text or
 * toggling an option sets NewSearch, so the next Find computes a fresh range instead of continuing
 * from the last stop. Closing stores the texts and options once, guarded by m_Closed.
 */
#include "ui/editor/Dlg_FindReplace.h"

#include "app/Main.h"
#include "texts/GenericLabels.h"
#include "texts/GenericStrings.h"
#include "texts/kStandardButtons.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/editor/Dlg_Edit.h"
#include "ui/editor/FindRules.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/cFindSettings.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/seams/Seams.h"
#include "util/kyToolbox_Graphics.h"
#include "util/kyToolbox_Screens.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace quobra {

namespace {

// The starting fixed size; Event_Opening keeps the width but replaces the height with the layout's
// WindowHeight.
constexpr int kWidth = 680;
constexpr int kHeight = 220;
// Gap between the buttons' bottom edge and the window's bottom edge, used when the buttons are
// placed in Event_Opening.
constexpr int kBottomMargin = 20;

// The signal for a press that has nothing to do: an empty find text, no request, or a selection
// that does not match.
void Beep()
{
    Seams::PlaySound(QString());
}

// Measures caption in the control's font family at its point size, truncated to an int, for
// FindRules::Arrange.
int Measured(const QWidget* control, const QString& caption)
{
    const QFont font = control->font();
    return kyToolbox::Graph_GetTextSizeinPixels(caption, font.family(), int(font.pointSizeF()), false);
}

// Clamps a stored coordinate to ±32000 before narrowing to int, so a huge preference cannot wrap;
// 5000000000 becomes 32000 and then goes through the screen check.
int ToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, -32000, 32000));
}

// The selection start, its length and the text's length of a text area.
struct Selection
{
    qint64 Start = 0;
    qint64 Length = 0;
    qint64 TextLength = 0;
};

// With no area every value is zero. characterCount includes the document's closing paragraph
// separator, hence the minus one: for "abc" it is 4 and TextLength is 3.
Selection SelectionOf(const QTextEdit* area)
{
    if (!area)
        return {};
    const QTextCursor cursor = area->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
            area->document()->characterCount() - 1};
}

} // namespace

// Controls must exist before AddMenuHandlers and Event_Opening, which measure and place them; the
// request is stored last, and opening never touches it.
Dlg_FindReplace::Dlg_FindReplace(std::shared_ptr<cFindSettings> request)
    : QDialog(nullptr)
{
    // Every close deletes the window, so NewSearch and the flags last for one opening only; the
    // texts survive through App().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_FindReplace"));
    setWindowTitle(kStandardButtons::kFindBtn());
    // A document window: a title bar, close and minimize buttons, no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Not modal, so the editor stays usable while the window is open.
    setModal(false);
    setFixedSize(kWidth, kHeight);
    CreateControls();
    AddMenuHandlers();
    Event_Opening();
    FindSettings = std::move(request);
}

Dlg_FindReplace::~Dlg_FindReplace() = default;

void Dlg_FindReplace::CreateControls()
{
    auto label = [this](const char* name, const QString& text) {
        auto* control = new QLabel(text, this);
        control->setObjectName(QLatin1String(name));
        control->setTextFormat(Qt::PlainText);
        control->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return control;
    };
    auto field = [this](const char* name) {
        auto* control = new QLineEdit(this);
        control->setObjectName(QLatin1String(name));
        return control;
    };
    auto checkBox = [this](const char* name, const QString& caption, bool checked) {
        auto* control = new QCheckBox(caption, this);
        control->setObjectName(QLatin1String(name));
        control->setChecked(checked);
        // A changed option makes the last stop position meaningless, so the next Find starts a new
        // range.
        connect(control, &QCheckBox::toggled, this, [this] { NewSearch = true; });
        return control;
    };
    auto button = [this](const char* name, const QString& caption, void (Dlg_FindReplace::*handler)()) {
        auto* control = new QPushButton(caption, this);
        control->setObjectName(QLatin1String(name));
        // No button takes Enter by focus; only PB_Next, the default, answers it.
        control->setAutoDefault(false);
        connect(control, &QPushButton::clicked, this, handler);
        return control;
    };
    auto separator = [this](const char* name, const QRect& frame) {
        auto* line = new QFrame(this);
        line->setObjectName(QLatin1String(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(frame);
        return line;
    };

    // Created in this order; the tab order is set below.
    ST_Find = label("ST_Find", GenericLabels::kFindLabel());
    ED_Find = field("ED_Find");
    connect(ED_Find, &QLineEdit::textChanged, this, [this] { NewSearch = true; });
    ST_ReplaceWith = label("ST_ReplaceWith", GenericLabels::kReplaceWithLabel());
    ED_ReplaceWith = field("ED_ReplaceWith");
    CK_SelectedTextOnly = checkBox("CK_SelectedTextOnly", GenericStrings::kSearchSelectedTextOnly(), false);
    CK_WrapAround = checkBox("CK_WrapAround", GenericStrings::kWrapAround(), true);
    CK_MatchCase = checkBox("CK_MatchCase", GenericStrings::kMatchCase(), false);
    CK_WholeWord = checkBox("CK_WholeWord", GenericStrings::kWholeWord(), true);
    PB_ReplaceAll = button("PB_ReplaceAll", kStandardButtons::kReplaceAllBtn(), &Dlg_FindReplace::PB_ReplaceAll_Pressed);
    PB_Replace = button("PB_Replace", kStandardButtons::kReplaceBtn(), &Dlg_FindReplace::PB_Replace_Pressed);
    PB_Next = button("PB_Next", kStandardButtons::kFindBtn(), &Dlg_FindReplace::PB_Next_Pressed);
    PB_Next->setDefault(true);
    Separator1 = separator("Separator1", QRect(20, 85, 640, 15));
    Separator2 = separator("Separator2", QRect(20, 154, 640, 15));
    // Tab order differs from creation order: both fields, then the options from Whole Word to
    // Selected Text Only, then the buttons ending at Find. The loop chains each pair of
    // neighbours.
    const QList<QWidget*> order {ED_Find, ED_ReplaceWith, CK_WholeWord, CK_MatchCase, CK_WrapAround,
                                 CK_SelectedTextOnly, PB_ReplaceAll, PB_Replace, PB_Next};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// Select All and Select None act on this dialog through DialogFrame. The Close item reuses the
// main menu's FileClose shortcut, and its WindowShortcut context makes it fire only while this
// window is active.
void Dlg_FindReplace::AddMenuHandlers()
{
    DialogFrame::AddEditMenuActions(
        this, [this] { return _EditSelectAllMenu_Action(); }, [this] { return _EditSelectNoneMenu_Action(); });
    auto* closeItem = new QAction(this);
    closeItem->setObjectName(QStringLiteral("FileClose"));
    closeItem->setShortcut(DialogFrame::MainMenuShortcut(QStringLiteral("FileClose")));
    closeItem->setShortcutContext(Qt::WindowShortcut);
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    addAction(closeItem);
}

void Dlg_FindReplace::Event_Opening()
{
    NewSearch = true;
    MainWindow = App().ParentWindow;
    // Null when the window named there is not a Dlg_Edit; Search then does nothing.
    Editor = qobject_cast<Dlg_Edit*>(App().FindParentWindow.data());
    Interface_RestoreState();

    FindRules::Captions captions;
    captions.FindLabel = Measured(ST_Find, ST_Find->text());
    captions.ReplaceLabel = Measured(ST_ReplaceWith, ST_ReplaceWith->text());
    captions.WholeWord = Measured(CK_WholeWord, CK_WholeWord->text());
    captions.MatchCase = Measured(CK_MatchCase, CK_MatchCase->text());
    captions.SelectedOnly = Measured(CK_SelectedTextOnly, CK_SelectedTextOnly->text());
    captions.WrapAround = Measured(CK_WrapAround, CK_WrapAround->text());
    captions.Next = Measured(PB_Next, PB_Next->text());
    captions.Replace = Measured(PB_Replace, PB_Replace->text());
    captions.ReplaceAll = Measured(PB_ReplaceAll, PB_ReplaceAll->text());
    // Arrange gets every caption width and the current size and returns each control's frame plus
    // the window height applied next.
    const FindRules::Layout layout = FindRules::Arrange(captions, width(), height());
    setFixedSize(width(), layout.WindowHeight);
    ST_Find->setGeometry(layout.ST_Find);
    ST_ReplaceWith->setGeometry(layout.ST_ReplaceWith);
    // Fields, boxes and buttons at least as tall as the style draws them.
    auto place = [](QWidget* control, QRect frame) {
        frame.setHeight(std::max(frame.height(), control->sizeHint().height()));
        control->setGeometry(frame);
    };
    place(ED_Find, layout.ED_Find);
    place(ED_ReplaceWith, layout.ED_ReplaceWith);
    place(CK_WholeWord, layout.CK_WholeWord);
    place(CK_MatchCase, layout.CK_MatchCase);
    place(CK_SelectedTextOnly, layout.CK_SelectedTextOnly);
    place(CK_WrapAround, layout.CK_WrapAround);
    // Separator1 keeps the frame it got in CreateControls.
    Separator2->setGeometry(layout.Separator2);
    // The buttons keep their distance from the bottom edge.
    for (auto [button, frame] : {std::pair {PB_ReplaceAll, layout.PB_ReplaceAll}, std::pair {PB_Replace, layout.PB_Replace},
                                 std::pair {PB_Next, layout.PB_Next}}) {
        const int tall = std::max(frame.height(), button->sizeHint().height());
        // Each button's x and width come from the layout, but its top is measured up from the
        // bottom: with WindowHeight 220 and a button 30 tall, the top is 220 - 20 - 30 = 170.
        button->setGeometry(frame.x(), layout.WindowHeight - kBottomMargin - tall, frame.width(), tall);
    }

    // Cleared again in Event_Closing.
    if (MainWindow)
        MainWindow->Status_FindWindowVisible = true;
    ED_Find->setText(App().SearchWindow_LastSearch_Text);
    ED_ReplaceWith->setText(App().SearchWindow_LastSearch_ReplaceWith);
    // Both fields start fully selected, so typing replaces the prefilled text.
    ED_Find->selectAll();
    ED_ReplaceWith->selectAll();
    // Raised again after the texts and options are filled in; their change signals also set it.
    NewSearch = true;
}

// ---- Position and options

void Dlg_FindReplace::Interface_RestoreState()
{
    // Restores the position only for a stored pair that is not 0,0 and passes the screen check;
    // the width and height stay as laid out.
    Main& app = App();
    int left = ToInt(app.Prefs_FindWindow_Left);
    int top = ToInt(app.Prefs_FindWindow_Top);
    // Never placed (0 for both): it opens cascaded from the window it was opened from.
    if ((left != 0 || top != 0) && kyToolbox::Screen_ValidCoordinates(left, top)) {
        setGeometry(left, top, width(), height());
        // Writes back the clamped values, so the next save stores them clamped.
        app.Prefs_FindWindow_Left = left;
        app.Prefs_FindWindow_Top = top;
    }
    // Options are stored as 1 or 0, and any other stored value leaves the box unchecked. Selected
    // Text Only is neither restored nor saved, so it always opens unchecked.
    CK_WholeWord->setChecked(app.Prefs_FindWindow_WholeWord == 1);
    CK_MatchCase->setChecked(app.Prefs_FindWindow_MatchCase == 1);
    CK_WrapAround->setChecked(app.Prefs_FindWindow_WrapAround == 1);
}

void Dlg_FindReplace::Interface_SaveState()
{
    Main& app = App();
    // geometry() is used on both sides, so saving and restoring use the same frameless
    // coordinates.
    app.Prefs_FindWindow_Top = geometry().top();
    app.Prefs_FindWindow_Left = geometry().left();
    app.Prefs_FindWindow_WholeWord = CK_WholeWord->isChecked() ? 1 : 0;
    app.Prefs_FindWindow_MatchCase = CK_MatchCase->isChecked() ? 1 : 0;
    app.Prefs_FindWindow_WrapAround = CK_WrapAround->isChecked() ? 1 : 0;
    app.Prefs_Save();
}

// ---- Buttons

void Dlg_FindReplace::FillRequest(const QString& replacement, bool replaceAll)
{
    // Dereferences the request without a check; both callers test FindSettings first.
    cFindSettings& request = *FindSettings;
    request.mTextToSearch = ED_Find->text();
    request.mReplaceAllString = replacement;
    request.mReplaceAll = replaceAll;
    request.mWholeWord = CK_WholeWord->isChecked();
    request.mCaseSensitive = CK_MatchCase->isChecked();
    request.mSelectedTextOnly = CK_SelectedTextOnly->isChecked();
}

void Dlg_FindReplace::Search()
{
    // Reads the QPointer once. A destroyed editor yields null and nothing is searched; the search
    // always runs forwards.
    if (Dlg_Edit* editor = Editor)
        editor->Document_Find(FindSettings, false);
}

void Dlg_FindReplace::PB_Next_Pressed()
{
    if (ED_Find->text().isEmpty()) {
        Beep();
    } else if (FindSettings) {
        const Selection selection = SelectionOf(FindSettings->mTextArea);
        FindRules::Range range;
        // A new search refills the request with no replacement and no replace-all and takes its
        // range from NewSearchRange. Otherwise the request keeps its texts and ContinueRange moves
        // on from the last mStopPosition.
        if (NewSearch) {
            FillRequest(QString(), false);
            range = FindRules::NewSearchRange(CK_SelectedTextOnly->isChecked(), CK_WrapAround->isChecked(),
                                              selection.Start, selection.Length, selection.TextLength);
        } else {
            range = FindRules::ContinueRange(CK_SelectedTextOnly->isChecked(), FindSettings->mStopPosition,
                                             selection.Start, selection.Length, selection.TextLength);
        }
        FindSettings->mStartPosition = range.Start;
        FindSettings->mStopPosition = range.Stop;
        Search();
        NewSearch = false;
    }
    // Closes on every press, including one that only beeped; closing deletes the window.
    close();
}

void Dlg_FindReplace::PB_Replace_Pressed()
{
    QTextEdit* area = FindSettings ? FindSettings->mTextArea.data() : nullptr;
    // selectedText uses U+2029 for line breaks, which are turned into '\n' to compare with the
    // field.
    const QString selected =
        area ? area->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')) : QString();
    // The comparison always ignores case, whatever Match Case says: a selection "Foo" is replaced
    // when the find text is "foo".
    if (!area || ED_Find->text().isEmpty() || selected.compare(ED_Find->text(), Qt::CaseInsensitive) != 0) {
        Beep();
        return;
    }
    QTextCursor cursor = area->textCursor();
    // Inserts the replacement at the text area's cursor, which holds the matched selection; no
    // search follows and the window stays open.
    PlainTextLines::Insert(cursor, ED_ReplaceWith->text());
}

void Dlg_FindReplace::PB_ReplaceAll_Pressed()
{
    if (ED_Find->text().isEmpty() || !FindSettings) {
        Beep();
        return;
    }
    // An explicit replace-all: an empty replacement deletes the matches.
    FillRequest(ED_ReplaceWith->text(), true);
    const Selection selection = SelectionOf(FindSettings->mTextArea);
    // Selected Text Only limits the range to the selection: a selection at 10 of length 5 gives
    // start 10, stop 15 and a length of 5. Otherwise the range is the whole text, 0 to TextLength.
    if (CK_SelectedTextOnly->isChecked()) {
        FindSettings->mStartPosition = selection.Start;
        FindSettings->mStopPosition = selection.Start + selection.Length;
        FindSettings->mSelectionLength = selection.Length;
    } else {
        FindSettings->mStartPosition = 0;
        FindSettings->mStopPosition = selection.TextLength;
    }
    Search();
}

// ---- Edit menu

bool Dlg_FindReplace::_EditSelectAllMenu_Action()
{
    return DialogFrame::SelectAll(this);
}

bool Dlg_FindReplace::_EditSelectNoneMenu_Action()
{
    return DialogFrame::SelectNone(this);
}

// ---- Closing

void Dlg_FindReplace::closeEvent(QCloseEvent* event)
{
    // Runs for every way of closing: Find, the Close menu item and the title bar. Escape does
    // nothing, because reject is empty.
    Event_Closing();
    event->accept();
}

void Dlg_FindReplace::Event_Closing()
{
    // exchange returns the old value, so only the first call saves and every later call returns at
    // once.
    if (std::exchange(m_Closed, true))
        return;
    // Event_Opening of the next window in this run reads these texts.
    App().SearchWindow_LastSearch_Text = ED_Find->text();
    App().SearchWindow_LastSearch_ReplaceWith = ED_ReplaceWith->text();
    // Its own main window's flag, whichever window is the application's current one.
    if (Dlg_Main* main = MainWindow)
        main->Status_FindWindowVisible = false;
    // Saved last; Prefs_Save writes the preferences that were just set.
    Interface_SaveState();
}

} // namespace quobra
