#include "ui/editor/PlainTextLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace quobra::PlainTextLines {

namespace {

// The separator's line end, where it is not the usual one.
constexpr int kLineEnd = QTextFormat::UserProperty + 0x4C45;
// The document's usual line end, for the separators without one of their own.
constexpr char kUsualLineEnd[] = "quobraUsualLineEnd";

constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// The length of the line end at i, 0 when none starts there.
qsizetype LineEndAt(const QString& text, qsizetype i)
{
    switch (text.at(i).unicode()) {
    case u'\r':
        return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
    case u'\n':
    case QChar::ParagraphSeparator:
    case kFrameStart:
    case kFrameEnd:
        return 1;
    default:
        return 0;
    }
}

QString UsualLineEnd(const QTextDocument& document)
{
    const QString usual = document.property(kUsualLineEnd).toString();
    return usual.isEmpty() ? QStringLiteral("\n") : usual;
}

} // namespace

void Show(QTextEdit& area, const QString& text)
{
    // The lines joined by LF, and each line end that is not the usual one by the number of the
    // line it comes before. Any end before the first CR or LF is no usual one.
    QString lines;
    lines.reserve(text.size());
    QString usual;
    QList<std::pair<int, QString>> own;
    int line = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = LineEndAt(text, i);
        if (length == 0)
            continue;
        const QStringView end = QStringView(text).mid(i, length);
        if (usual.isEmpty() && end.front() != QChar::ParagraphSeparator && end.front() != kFrameStart
            && end.front() != kFrameEnd)
            usual = end.toString();
        lines.append(QStringView(text).mid(from, i - from));
        lines.append(QLatin1Char('\n'));
        ++line;
        if (end != usual)
            own.append({line, end.toString()});
        i += length - 1;
        from = i + 1;
    }
    lines.append(QStringView(text).mid(from));
    if (usual.isEmpty())
        usual = QStringLiteral("\n");

    QTextDocument* document = area.document();
    document->setProperty(kUsualLineEnd, usual);
    area.setPlainText(lines);
    // Marking the separators is part of showing the text, not an edit to undo.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextBlock block = document->begin();
    int number = 0;
    for (const auto& [blockNumber, end] : own) {
        while (number < blockNumber) {
            block = block.next();
            ++number;
        }
        QTextCharFormat format;
        format.setProperty(kLineEnd, end);
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

QString Text(const QTextDocument& document)
{
    const QString usual = UsualLineEnd(document);
    // An LF right after a lone CR would read back as one CR LF, and the empty line between them
    // would be lost: that LF is written as the usual line end, or as a CR where the usual is LF.
    const QString afterLoneCR = usual == QLatin1String("\n") ? QStringLiteral("\r") : usual;
    QString text;
    text.reserve(document.characterCount() + document.blockCount());
    bool loneCRBefore = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // A block's character format is that of the separator before it.
            const QString own = block.charFormat().stringProperty(kLineEnd);
            const QString& end = own.isEmpty() ? usual : own;
            const QString& written = loneCRBefore && end == QLatin1String("\n") ? afterLoneCR : end;
            text.append(written);
            loneCRBefore = written == QLatin1String("\r");
        }
        const QString line = block.text();
        loneCRBefore = loneCRBefore && line.isEmpty();
        text.append(line);
    }
    return text;
}

void Insert(QTextCursor& cursor, const QString& text)
{
    // In the area's own style, never in the format at the selection's edge (a separator's).
    cursor.insertText(text, QTextCharFormat());
}

QString SearchText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace quobra::PlainTextLines
