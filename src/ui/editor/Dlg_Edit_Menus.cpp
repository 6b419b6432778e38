// The editor window's menu bar: its handlers, which items it enables, the edit commands, the
// find commands of both pages with the plain-text page's search, and printing.
#include "ui/editor/Dlg_Edit.h"

#include "app/Main.h"
#include "ui/app/PrinterSetup.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/editor/DocumentFind.h"
#include "ui/editor/Dlg_FindReplace.h"
#include "ui/editor/EditorMenuRules.h"
#include "ui/editor/EditorPrinting.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/SyntaxEditor.h"
#include "ui/editor/UndoableEditField.h"
#include "util/cMenuTarget.h"
#include "ui/editor/cFindSettings.h"
#include "ui/main_window/Dlg_Main.h"
#include "ui/menus/Menu_Edit.h"
#include "ui/seams/Seams.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace quobra {

namespace {

// Played by FindAgain when the request has no search text and by Document_Find when nothing
// matches.
void Beep()
{
    Seams::PlaySound(QString());
}

// The printed page's geometry, in points of the page.
constexpr double kHeaderBaseline = 10;
// Each value is in points and is multiplied by dots (printer resolution / 72) when drawn. At 600
// dpi, dots is 8.33, so the text starts 40 × 8.33 ≈ 333 dots below the page rect's top, under the
// two rules at about 167 and 183.
constexpr double kFirstRule = 20;
constexpr double kSecondRule = 22;
constexpr double kTextTop = 40;
constexpr double kPageTextGap = 2;

} // namespace

// ---- The bar

QAction* Dlg_Edit::MenuItem(const QString& name) const
{
    return MenuBar ? MenuBar->Item(name) : nullptr;
}

// MenuBar is used without a check here, so it must already exist when this runs.
void Dlg_Edit::AddMenuHandlers()
{
    const QList<QPair<QString, std::function<bool()>>> handlers {
        {QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }},
        {QStringLiteral("FileSave"), [this] { return _FileSave_Action(); }},
        {QStringLiteral("EditSelectAllMenu"), [this] { return _EditSelectAllMenu_Action(); }},
        {QStringLiteral("EditSelectNoneMenu"), [this] { return _EditSelectNoneMenu_Action(); }},
        {QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); }},
        {QStringLiteral("EditFindAsMenu"), [this] { return _EditFindAsMenu_Action(); }},
        {QStringLiteral("EditFindNextMenu"), [this] { return _EditFindNextMenu_Action(); }},
        {QStringLiteral("EditFindPreviousMenu"), [this] { return _EditFindPreviousMenu_Action(); }},
        {QStringLiteral("EditUseSelectionForFindMenu"), [this] { return _EditUseSelectionForFindMenu_Action(); }},
        {QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); }},
        {QStringLiteral("EditClear"), [this] { return _EditClear_Action(); }},
        {QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); }},
        {QStringLiteral("EditCut"), [this] { return _EditCut_Action(); }},
        {QStringLiteral("EditPaste"), [this] { return _EditPaste_Action(); }},
    };
    for (const auto& [name, handler] : handlers)
        MenuBar->AddMenuHandler(name, handler);
    // The bar calls back into this window, which recomputes which items are enabled.
    MenuBar->Event_MenuBarSelected = [this] { Event_MenuBarSelected(); };
}

// Describes the window's state as an EditorMenuRules::Situation and lets Decide choose each item's
// enabled state.
void Dlg_Edit::Event_MenuBarSelected()
{
    EditorMenuRules::Situation situation;
    situation.Page = PP_ViewEdit->currentIndex();
    situation.SyntaxEditorOn = App().Prefs_UseHTMLSyntaxEditor == 1;
    // A window whose main window has closed sends nothing.
    situation.ParentIdle = ParentWindow && ParentWindow->Status_Idle;
    situation.HasFindRequest = FindSettings != nullptr;
    situation.FindTextEmpty = !FindSettings || FindSettings->mTextToSearch.isEmpty();
    // This is always read from ED_Text, even when the syntax editor page is the one shown.
    situation.SelectionEmpty = !ED_Text->textCursor().hasSelection();
    // The bar hands Undo and Redo to the focused control only.
    const bool editorFocused = cMenuTarget::Focused(this) == static_cast<cMenuTarget*>(GSE_Edit);
    // When the syntax editor is not focused, both stay false whatever its own history holds.
    situation.CanUndo = editorFocused && GSE_Edit->CanUndo();
    situation.CanRedo = editorFocused && GSE_Edit->CanRedo();
    for (const auto& [name, enabled] : EditorMenuRules::Decide(situation)) {
        // A name that Decide returns but the bar lacks is skipped.
        if (QAction* item = MenuItem(name))
            item->setEnabled(enabled);
    }
}

// ---- Edit commands

bool Dlg_Edit::_EditSelectAllMenu_Action()
{
    return DialogFrame::SelectAll(this);
}

bool Dlg_Edit::_EditSelectNoneMenu_Action()
{
    return DialogFrame::SelectNone(this);
}

// The focused control carries these out itself.
bool Dlg_Edit::_EditClear_Action()
{
    return false;
}

bool Dlg_Edit::_EditCopy_Action()
{
    return false;
}

bool Dlg_Edit::_EditCut_Action()
{
    return false;
}

bool Dlg_Edit::_EditPaste_Action()
{
    return false;
}

// ---- Find

std::shared_ptr<cFindSettings> Dlg_Edit::NewFindRequest()
{
    // Each call makes a fresh request bound to ED_Text, so assigning it to FindSettings drops any
    // earlier search text and positions.
    return std::make_shared<cFindSettings>(ED_Text, QString(), true, false, false, 0, 0, 0, QString());
}

Dlg_FindReplace* Dlg_Edit::OpenFindWindow() const
{
    Dlg_Main* main = ParentWindow;
    // A find window that is not visible counts as none, so ShowFindWindow makes a new one instead
    // of reusing DlgFind.
    if (!main || !main->Status_FindWindowVisible)
        return nullptr;
    return main->DlgFind;
}

void Dlg_Edit::ClaimFindWindow(Dlg_FindReplace* finder)
{
    // The window works on this editor's own request, so that its Find Next goes on from there,
    // and every other editor's request stays on its own text.
    if (!FindSettings)
        FindSettings = NewFindRequest();
    // The request may have been made before, so it is bound to ED_Text again.
    FindSettings->mTextArea = ED_Text;
    finder->FindSettings = FindSettings;
    finder->Editor = this;
    // Tells the find window that its next find starts a new search on this request.
    finder->NewSearch = true;
}

void Dlg_Edit::ShowFindWindow(bool useSelection)
{
    Dlg_Main* main = ParentWindow;
    if (!main)
        return;
    Dlg_FindReplace* finder = OpenFindWindow();
    if (!finder) {
        // A new find window always gets a fresh request, which replaces this editor's earlier one.
        FindSettings = NewFindRequest();
        finder = new Dlg_FindReplace(FindSettings);
        main->DlgFind = finder;
        finder->show();
    } else {
        ClaimFindWindow(finder);
        finder->show();
        finder->raise();
        finder->activateWindow();
    }
    if (useSelection)
        finder->ED_Find->setText(ED_Text->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

bool Dlg_Edit::_EditFindAsMenu_Action()
{
    App().FindParentWindow = this;
    App().ParentWindow = ParentWindow;
    // Page 2 is the syntax editor, which has its own find. The find window works only on ED_Text.
    if (PP_ViewEdit->currentIndex() == 2) {
        GSE_Edit->ShowFind();
        return true;
    }
    ShowFindWindow(false);
    return true;
}

bool Dlg_Edit::_EditUseSelectionForFindMenu_Action()
{
    App().FindParentWindow = this;
    App().ParentWindow = ParentWindow;
    // Always the plain-text find window, with the selection read from ED_Text, whichever page is
    // shown.
    ShowFindWindow(true);
    return true;
}

void Dlg_Edit::FindAgain(bool backwards)
{
    // With no request yet there is nothing to repeat, and unlike an empty search text it does not
    // beep.
    if (!FindSettings)
        return;
    if (FindSettings->mTextToSearch.isEmpty()) {
        Beep();
        return;
    }
    QTextEdit* area = FindSettings->mTextArea;
    if (!area)
        return;
    const QTextCursor cursor = area->textCursor();
    // Starting at the selection's end lets a repeat go on past the match just selected.
    FindSettings->mStartPosition = cursor.selectionEnd();
    if (!FindSettings->mSelectedTextOnly)
        FindSettings->mStopPosition = area->document()->characterCount() - 1;
    Document_Find(FindSettings, backwards);
}

bool Dlg_Edit::_EditFindNextMenu_Action()
{
    FindAgain(false);
    return true;
}

bool Dlg_Edit::_EditFindPreviousMenu_Action()
{
    FindAgain(true);
    return true;
}

// Wraps the free quobra::Document_Find, which searches the raw text and returns NoMatch, Found
// (one match) or Replaced (every match). This method then applies that result to the text area.
void Dlg_Edit::Document_Find(const std::shared_ptr<cFindSettings>& settings, bool backwards)
{
    QTextEdit* area = settings ? settings->mTextArea.data() : nullptr;
    if (!area)
        return;
    // The raw text: a no-break space is no space, and a match's position is the document's.
    const FindOutcome outcome =
        quobra::Document_Find(PlainTextLines::SearchText(*area->document()), *settings, backwards);
    switch (outcome.Result) {
    case FindOutcome::NoMatch:
        Beep();
        return;
    case FindOutcome::Found: {
        area->setFocus();
        QTextCursor cursor(area->document());
        cursor.setPosition(int(outcome.Position));
        // The anchor is set at the start and the position at the end, so a match at 5 with length
        // 3 selects characters 5 to 8.
        cursor.setPosition(int(outcome.Position + outcome.Length), QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
        settings->mCurrentPosition = outcome.Position;
        area->ensureCursorVisible();
        return;
    }
    case FindOutcome::Replaced: {
        // One undoable change, the view where it was, nothing selected.
        const int scrolled = area->verticalScrollBar()->value();
        QTextCursor cursor(area->document());
        cursor.select(QTextCursor::Document);
        area->setTextCursor(cursor);
        // The undoable field records the whole change before it happens.
        if (auto* field = qobject_cast<UndoableEditField*>(area))
            field->FindAndReplaceAll(outcome.Text);
        // Only the matches change: every other character and line end stays as it was. From the
        // last to the first, so that the earlier positions stay right.
        cursor.beginEditBlock();
        // For matches at 2 and 10 of length 3, replaced by "xy", the one at 10 goes first, so
        // position 2 is still correct when it is reached.
        for (auto match = outcome.Matches.crbegin(); match != outcome.Matches.crend(); ++match) {
            cursor.setPosition(int(match->Position));
            cursor.setPosition(int(match->Position + match->Length), QTextCursor::KeepAnchor);
            // An empty replacement deletes each match. Otherwise the text goes in through
            // PlainTextLines::Insert.
            if (settings->mReplaceAllString.isEmpty())
                cursor.removeSelectedText();
            else
                PlainTextLines::Insert(cursor, settings->mReplaceAllString);
        }
        cursor.endEditBlock();
        cursor.clearSelection();
        area->setTextCursor(cursor);
        area->verticalScrollBar()->setValue(scrolled);
        // The replace-all flag lasts for one run only, so the next find with this request selects
        // instead of replacing.
        settings->mReplaceAll = false;
        return;
    }
    }
}

// ---- Printing

bool Dlg_Edit::_FilePrint_Action()
{
    QString text;
    // Nothing is printed when the shown text cannot be read, but the command still returns true.
    if (ShownText(text))
        Print(text);
    return true;
}

void Dlg_Edit::Print(const QString& text)
{
    const QString title = EditorPrinting::HeaderTitle(windowTitle());
    Main& app = App();
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    // Stored page settings are used when they apply. Otherwise the page setup dialog asks, and its
    // result is stored and saved in the preferences. Cancelling that dialog prints nothing.
    if (!app.Prefs_PrinterSettings.isEmpty() && PrinterSetup::Apply(app.Prefs_PrinterSettings, layout)) {
        printer.setPageLayout(layout);
    } else {
        QPageSetupDialog setup(&printer, this);
        if (Seams::ExecDialog(&setup) != QDialog::Accepted)
            return;
        app.Prefs_PrinterSettings = PrinterSetup::Text(printer.pageLayout());
        app.Prefs_Save();
    }
    QPrintDialog dialog(&printer, nullptr);
    if (Seams::ExecDialog(&dialog) != QDialog::Accepted)
        return;

    // Page coordinates are points of the page, scaled to the printer's dots.
    const double dots = printer.resolution() / 72.0;
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const double width = area.width();
    const double textHeight = area.height() - kTextTop * dots;
    QTextDocument document;
    // With the printer as paint device and the page size set below, the layout splits the text
    // into pages of textHeight dots each.
    document.documentLayout()->setPaintDevice(&printer);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setPlainText(text);
    document.setPageSize(QSizeF(width, textHeight));
    // The copy count is passed on only when the printer cannot make copies itself; otherwise it is
    // 1.
    const QList<int> pages =
        EditorPrinting::PagesToPrint(document.pageCount(), printer.fromPage(), printer.toPage(),
                                     printer.supportsMultipleCopies() ? 1 : printer.copyCount());
    // Returning here, before the painter begins, leaves the printer without any output.
    if (pages.isEmpty())
        return;

    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont headerFont = painter.font();
    headerFont.setPointSize(10);
    painter.setFont(headerFont);
    QPen rule(Qt::black);
    rule.setWidthF(dots);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A new page comes only between pages, never before the first one.
        if (i > 0)
            printer.newPage();
        const int page = pages.at(i);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, kHeaderBaseline * dots), title);
        const QString pageText = EditorPrinting::PageText(page);
        const double pageTextWidth = painter.fontMetrics().horizontalAdvance(pageText);
        // Puts the page text flush right, with a 2-point gap from the right edge.
        painter.drawText(QPointF(width - pageTextWidth - kPageTextGap * dots, kHeaderBaseline * dots), pageText);
        painter.setPen(rule);
        painter.drawLine(QPointF(0, kFirstRule * dots), QPointF(width, kFirstRule * dots));
        painter.drawLine(QPointF(0, kSecondRule * dots), QPointF(width, kSecondRule * dots));
        // The page's part of the laid-out text.
        painter.save();
        // Document page N covers y from (N − 1) × textHeight. With textHeight 6000 and dots 8.33,
        // page 3's part, 12000 to 18000, is drawn from y 333 down, and the clip rectangle keeps
        // the other pages out.
        painter.translate(0, kTextTop * dots - (page - 1) * textHeight);
        document.drawContents(&painter, QRectF(0, (page - 1) * textHeight, width, textHeight));
        painter.restore();
    }
    painter.end();
}

} // namespace quobra
