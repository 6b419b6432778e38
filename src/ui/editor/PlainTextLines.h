#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;
class QTextEdit;

namespace quobra {

// A file's text in a text area, read back with every line end and character as it was.
//
// A text document holds lines (blocks) and no line ends: it splits at CR, LF, CR LF, U+2029 and
// its frame markers U+FDD0 and U+FDD1 alike. Each line end is kept on the character format of
// the block separator that stands for it, the usual one (the text's first CR LF, CR or LF) by
// leaving it unmarked. The separator is a character of the document, so deleting it deletes its
// line end, and undo and redo put it back with it. New text must go in in the area's own style,
// never in the format of the character before it (a separator's, on an empty line): then a line
// end made in the area is unmarked, the usual one. Lines the user did not touch keep their own
// ends, and no side table has to follow the edits. The lines' characters (a no-break space,
// U+2028) are read raw, never as plain text.
namespace PlainTextLines {

// Shows text in the area; its undo history starts afresh.
void Show(QTextEdit& area, const QString& text);
// The document's text: each line end as it was shown, a line end made since as the usual one;
// read back, it gives the document's lines. An LF that would follow a lone CR straight away
// (the line between them empty) is written as the usual line end, or as a CR where that is LF.
QString Text(const QTextDocument& document);
// Puts text in place of the cursor's selection as new text: its line ends the usual one.
void Insert(QTextCursor& cursor, const QString& text);
// The text to search: every line end as one LF and every other character as it is, so that a
// position in it is the same position in the document.
QString SearchText(const QTextDocument& document);

} // namespace PlainTextLines

} // namespace quobra
