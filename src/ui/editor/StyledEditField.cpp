/*
 * Converts between a text area's contents and StyledText runs and serves Edit > Cut and Edit >
 * Copy as a menu target. The selection and the whole text both go through StyledTextAtPos, which
 * takes characters from toPlainText and styles from the document's fragments; the clipboard's
 * styled form is SelStyledText's RTF. acceptRichText, read at each call, decides whether styles
 * are kept.
 */
#include "ui/editor/StyledEditField.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quobra {

StyledEditField::StyledEditField(QWidget* parent)
    : QTextEdit(parent)
{
}

StyleRun StyledEditField::DefaultStyleRun() const
{
    StyleRun run;
    run.Format.setFont(font());
    run.Format.setForeground(palette().color(QPalette::Text));
    return run;
}

std::optional<StyledText> StyledEditField::SelStyledText() const
{
    const QTextCursor cursor = textCursor();
    // The cursor counts from 0 and StyledTextAtPos from 1, hence the + 1; an empty selection has
    // length 0 and so gives none.
    return StyledTextAtPos(cursor.selectionStart() + 1, cursor.selectionEnd() - cursor.selectionStart());
}

std::optional<StyledText> StyledEditField::StyledTextAtPos(qint64 start, qint64 length) const
{
    if (length <= 0)
        return std::nullopt;
    const QString text = toPlainText();
    // The wanted characters, counted from 0.
    const qint64 first = qBound<qint64>(0, start - 1, text.size());
    // Out-of-range requests are clipped: start 0 reads from the first character, and a length past
    // the end stops at the text's end.
    const qint64 end = qBound<qint64>(first, first + length, text.size());
    StyledText result;
    if (!AllowStyledText()) {
        StyleRun run = DefaultStyleRun();
        run.Text = text.mid(first, end - first);
        result.AppendStyleRun(run);
        return result;
    }
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const qint64 s = fragment.position();
            qint64 e = s + fragment.length();
            // The block's end counts as its line end, in the style of the block's last fragment.
            if (e == block.position() + block.length() - 1 && block.next().isValid())
                ++e;
            // Each fragment overlapping [first, end) adds its overlapping part: for a first line
            // "ab" with a line after it, the fragment 0 to 2 is widened to 3, so a run over 0 to 3
            // reads "ab" and the line end.
            if (s < end && first < e) {
                const qint64 from = std::max(s, first);
                result.AppendStyleRun({text.mid(from, std::min(e, end) - from), fragment.charFormat()});
            }
        }
        // An empty line holds no fragment: its line end goes in the block's style.
        if (block.length() == 1 && block.next().isValid()) {
            const qint64 s = block.position();
            if (s < end && first <= s)
                result.AppendStyleRun({QStringLiteral("\n"), block.charFormat()});
        }
    }
    return result;
}

StyledText StyledEditField::WholeStyledText() const
{
    // An empty field asks for length 0, which gives none, so the result is then an empty
    // StyledText.
    return StyledTextAtPos(1, toPlainText().size()).value_or(StyledText());
}

void StyledEditField::SetSelStyledText(const std::optional<StyledText>& value)
{
    if (!value)
        return;
    QTextCursor cursor = textCursor();
    // One edit block makes the whole replacement a single undo step; the first insertion replaces
    // the selection and each later run follows the one before it.
    cursor.beginEditBlock();
    for (const StyleRun& run : value->Runs) {
        if (AllowStyledText())
            cursor.insertText(run.Text, run.Format);
        else
            cursor.insertText(run.Text);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void StyledEditField::PutSelectionOnClipboard(bool withStyles) const
{
    auto* data = new QMimeData;
    // selectedText marks line breaks as U+2029; the clipboard gets LF instead.
    data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    if (withStyles)
        data->setData(StyledMimeType(), SelStyledText().value_or(StyledText()).RTFData());
    QApplication::clipboard()->setMimeData(data);
}

bool StyledEditField::_EditCut_Action()
{
    PutSelectionOnClipboard(true);
    textCursor().removeSelectedText();
    return true;
}

bool StyledEditField::_EditCopy_Action()
{
    PutSelectionOnClipboard(AllowStyledText());
    return true;
}

bool StyledEditField::HandlesMenuItem(const QString& name) const
{
    return name == QLatin1String("EditCut") || name == QLatin1String("EditCopy");
}

bool StyledEditField::RunMenuHandler(const QString& name)
{
    if (name == QLatin1String("EditCut"))
        return _EditCut_Action();
    if (name == QLatin1String("EditCopy"))
        return _EditCopy_Action();
    return false;
}

} // namespace quobra
