#pragma once

// The texts the editor must give back as they were, shared by the tests of its text handling and
// of its two pages: files whose every byte must survive an edit elsewhere, edits of a text whose
// lines end in different ways, and edits that make every kind of line end meet every kind.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quobra::test {

// A file and what it must become once "x" is typed at the start of its text (after its byte
// order mark): nothing else changes.
struct RoundTrip
{
    const char* Name;
    QByteArray File;
    QByteArray Edited;
};

inline QList<RoundTrip> RoundTrips()
{
    using B = QByteArray;
    return {
        {"mixed line ends", B("a\r\nb\nc\n"), B("xa\r\nb\nc\n")},
        {"CR line ends", B("a\rb\rc"), B("xa\rb\rc")},
        {"CR and LF, no last line end", B("a\rb\nc\r\nd"), B("xa\rb\nc\r\nd")},
        {"paragraph and line separators", B("a\xE2\x80\xA9" "b\xE2\x80\xA8" "c\n"), B("xa\xE2\x80\xA9" "b\xE2\x80\xA8" "c\n")},
        {"frame markers", B("a\xEF\xB7\x90" "b\xEF\xB7\x91" "c\n"), B("xa\xEF\xB7\x90" "b\xEF\xB7\x91" "c\n")},
        {"no-break space", B("a\xC2\xA0" "b\n"), B("xa\xC2\xA0" "b\n")},
        {"control characters and NUL", B("a\0b\x01\x7F\tc\n", 9), B("xa\0b\x01\x7F\tc\n", 10)},
        {"second UTF-8 mark", B("\xEF\xBB\xBF\xEF\xBB\xBF" "a\n"), B("\xEF\xBB\xBF" "x\xEF\xBB\xBF" "a\n")},
        {"UTF-8 mark inside", B("a\xEF\xBB\xBF" "b\r\n"), B("xa\xEF\xBB\xBF" "b\r\n")},
        {"second UTF-16LE mark", B("\xFF\xFE\xFF\xFE" "a\0\r\0\n\0", 8), B("\xFF\xFE" "x\0\xFF\xFE" "a\0\r\0\n\0", 10)},
        {"UTF-16BE, mixed line ends", B("\xFE\xFF\0a\0\r\0b\0\r\0\n\0c\0\n", 16),
         B("\xFE\xFF\0x\0a\0\r\0b\0\r\0\n\0c\0\n", 18)},
        {"Latin-1, CR line ends", B("\xE9\r\xE0\r\n\xA0\n"), B("x\xE9\r\xE0\r\n\xA0\n")},
    };
}

// A text whose lines end in every way (the first, CR LF, is its usual line end), as positions
// count it in a text area: each line end is one character. So "aa" is 0-1, "bb" 3-4, "cc" 6-7,
// "dd" 9-10 and "ee" 12-13.
inline const QString kMixedLines = QStringLiteral("aa\r\nbb\ncc\rdd\r\nee");

// One edit: the characters from From to To replaced by Inserted, then undone, or undone and
// redone, as asked; Expected is the text afterwards.
struct LineEndEdit
{
    enum Then { Nothing, Undo, UndoRedo };
    const char* Name;
    QString Text;
    int From;
    int To;
    QString Inserted;
    Then After;
    QString Expected;
};

// Many lines ending by turns in LF and CR LF, more than the syntax editor applies at once.
inline QString ManyMixedLines()
{
    QString text;
    for (int i = 0; i < 25000; ++i)
        text += QStringLiteral("line %1").arg(i) + (i % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    return text;
}

inline QList<LineEndEdit> LineEndEdits()
{
    const QString mixed = kMixedLines;
    const QString many = ManyMixedLines();
    return {
        {"nothing", mixed, 0, 0, QString(), LineEndEdit::Nothing, mixed},
        {"typing in a line", mixed, 3, 3, QStringLiteral("x"), LineEndEdit::Nothing,
         QStringLiteral("aa\r\nxbb\ncc\rdd\r\nee")},
        {"line split: the new end is the usual one", mixed, 4, 4, QStringLiteral("\n"), LineEndEdit::Nothing,
         QStringLiteral("aa\r\nb\r\nb\ncc\rdd\r\nee")},
        {"new line after a line", mixed, 8, 8, QStringLiteral("\n"), LineEndEdit::Nothing,
         QStringLiteral("aa\r\nbb\ncc\r\n\rdd\r\nee")},
        {"two lines joined", mixed, 5, 6, QString(), LineEndEdit::Nothing, QStringLiteral("aa\r\nbbcc\rdd\r\nee")},
        {"whole lines removed", mixed, 3, 9, QString(), LineEndEdit::Nothing, QStringLiteral("aa\r\ndd\r\nee")},
        {"removal across lines", mixed, 4, 10, QString(), LineEndEdit::Nothing, QStringLiteral("aa\r\nbd\r\nee")},
        {"lines replaced by lines", mixed, 3, 9, QStringLiteral("x\ny\n"), LineEndEdit::Nothing,
         QStringLiteral("aa\r\nx\r\ny\r\ndd\r\nee")},
        {"pasted line ends become the usual one", mixed, 13, 13, QStringLiteral("1\r2\n3"), LineEndEdit::Nothing,
         QStringLiteral("aa\r\nbb\ncc\rdd\r\ne1\r\n2\r\n3e")},
        {"everything replaced", mixed, 0, 14, QStringLiteral("new\ntext"), LineEndEdit::Nothing,
         QStringLiteral("new\r\ntext")},
        {"join undone", mixed, 5, 6, QString(), LineEndEdit::Undo, mixed},
        {"removal across lines undone", mixed, 4, 10, QString(), LineEndEdit::Undo, mixed},
        {"replacement undone and redone", mixed, 4, 10, QStringLiteral("x\ny"), LineEndEdit::UndoRedo,
         QStringLiteral("aa\r\nbx\r\nyd\r\nee")},
        {"split undone and redone", mixed, 4, 4, QStringLiteral("\n"), LineEndEdit::UndoRedo,
         QStringLiteral("aa\r\nb\r\nb\ncc\rdd\r\nee")},
        {"thousands of lines removed and put back", many, 7, int(many.size()) - 12500, QString(), LineEndEdit::Undo,
         many},
        // A lone CR straight before an LF would read back as one CR LF: that LF goes out as the
        // usual line end, or as a CR where the usual one is LF.
        {"Enter at the start of the line after a lone CR", QStringLiteral("a\nb\rc"), 4, 4, QStringLiteral("\n"),
         LineEndEdit::Nothing, QStringLiteral("a\nb\r\rc")},
        {"line between a lone CR and an LF emptied", QStringLiteral("x\na\rb\nc"), 4, 5, QString(),
         LineEndEdit::Nothing, QStringLiteral("x\na\r\rc")},
        {"line between a lone CR and an LF emptied, CR LF usual", QStringLiteral("x\r\na\rb\nc"), 4, 5, QString(),
         LineEndEdit::Nothing, QStringLiteral("x\r\na\r\r\nc")},
        {"line and its LF removed after a lone CR, CR usual", QStringLiteral("a\rb\n\nc"), 2, 4, QString(),
         LineEndEdit::Nothing, QStringLiteral("a\r\rc")},
        {"two empty lines after a lone CR", QStringLiteral("u\nb\rx\ny\nc"), 4, 7, QStringLiteral("\n"),
         LineEndEdit::Nothing, QStringLiteral("u\nb\r\r\rc")},
        {"emptied line after a lone CR undone", QStringLiteral("x\na\rb\nc"), 4, 5, QString(), LineEndEdit::Undo,
         QStringLiteral("x\na\rb\nc")},
        // New line ends on an empty line are the usual one, not the kind of the end before it.
        {"line end made on an empty line after an own end", QStringLiteral("a\nb\r\n\r\nc"), 4, 4,
         QStringLiteral("\n"), LineEndEdit::Nothing, QStringLiteral("a\nb\r\n\n\r\nc")},
        {"lines pasted on an empty line after an own end", QStringLiteral("a\nb\r\n\r\nc"), 4, 4,
         QStringLiteral("1\r\n2"), LineEndEdit::Nothing, QStringLiteral("a\nb\r\n1\n2\r\nc")},
    };
}

// One edit of a text for the check that the text written reads back as the lines shown.
struct ReadBackEdit
{
    QString Name;
    QString Text;
    int From;
    int To;
    QString Inserted;
};

// Every kind of line end next to every kind, after a usual one of every kind, in "u?a?b?c", each
// with the edits that make empty lines and new line ends between them: Enter, Backspace, lines
// emptied and lines pasted. Positions: "a" 2, "b" 4, "c" 6.
inline QList<ReadBackEdit> LineEndNeighbours()
{
    const QList<std::pair<const char*, QString>> kinds = {
        {"LF", QStringLiteral("\n")}, {"CR", QStringLiteral("\r")}, {"CR LF", QStringLiteral("\r\n")}};
    const QList<ReadBackEdit> edits = {
        {QStringLiteral("b emptied"), {}, 4, 5, QString()},
        {QStringLiteral("Enter before b"), {}, 4, 4, QStringLiteral("\n")},
        {QStringLiteral("Enter after b"), {}, 5, 5, QStringLiteral("\n")},
        {QStringLiteral("Enter before c"), {}, 6, 6, QStringLiteral("\n")},
        {QStringLiteral("Backspace joins b and c"), {}, 5, 6, QString()},
        {QStringLiteral("two empty lines pasted after b"), {}, 5, 5, QStringLiteral("\r\n\r")},
        {QStringLiteral("a and b made two empty lines"), {}, 2, 5, QStringLiteral("\n")},
    };
    QList<ReadBackEdit> all;
    for (const auto& [usualName, usual] : kinds) {
        for (const auto& [firstName, first] : kinds) {
            for (const auto& [secondName, second] : kinds) {
                const QString text = QStringLiteral("u") + usual + QStringLiteral("a") + first + QStringLiteral("b")
                                   + second + QStringLiteral("c");
                for (const ReadBackEdit& edit : edits)
                    all.append({QStringLiteral("%1 usual, %2 then %3: %4").arg(QLatin1String(usualName),
                                    QLatin1String(firstName), QLatin1String(secondName), edit.Name),
                                text, edit.From, edit.To, edit.Inserted});
            }
        }
    }
    return all;
}

// The lines a text reads as: split at CR LF, CR and LF.
inline QStringList LinesOf(const QString& text)
{
    QStringList lines(QString {});
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines.append(QString());
        } else {
            lines.last().append(c);
        }
    }
    return lines;
}

} // namespace quobra::test
