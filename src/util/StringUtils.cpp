/*
 * Trims, chops and squeezes text by character sets, ignoring letter case and treating a surrogate
 * pair as one character. It also appends text to a byte array as UTF-8, with one-pass paths for
 * ASCII text and an optional change of CR and CR LF to LF.
 */
#include "util/StringUtils.h"

#include <QStringView>

namespace quobra::StringUtils {

namespace {

// Length in UTF-16 units of the character that starts at i (2 for a surrogate pair).
qsizetype CharLengthAt(QStringView text, qsizetype i)
{
    // For example, in "a😀", i = 1 starts a pair, so the length is 2. A high surrogate at the end
    // of the text counts as 1.
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// Length in UTF-16 units of the character that ends just before end.
qsizetype CharLengthBefore(QStringView text, qsizetype end)
{
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
}

// Whole characters only, so a set never matches half of a surrogate pair.
bool InSet(QStringView character, const QString& characters)
{
    return characters.contains(character, Qt::CaseInsensitive);
}

} // namespace

QString Trim(const QString& text, const QString& characters)
{
    // An empty set trims nothing.
    if (characters.isEmpty())
        return text;
    const QStringView view(text);
    qsizetype start = 0;
    while (start < view.size()) {
        const qsizetype len = CharLengthAt(view, start);
        if (!InSet(view.mid(start, len), characters))
            break;
        start += len;
    }
    // Text made only of set characters trims to an empty string.
    if (start == view.size())
        return {};
    qsizetype end = view.size();
    while (end > start) {
        const qsizetype len = CharLengthBefore(view, end);
        if (!InSet(view.mid(end - len, len), characters))
            break;
        end -= len;
    }
    // For example, Trim("//a/b//", "/") gives "a/b", and inner set characters stay.
    return text.mid(start, end - start);
}

QString Chop(const QString& text, const QString& suffix)
{
    // An empty suffix changes nothing, and the match ignores case, so Chop("File.TXT", ".txt")
    // gives "File".
    if (suffix.isEmpty() || !text.endsWith(suffix, Qt::CaseInsensitive))
        return text;
    return text.chopped(suffix.size());
}

QString Squeeze(const QString& text, const QString& characters)
{
    // Text shorter than two units cannot hold a run.
    if (text.size() < 2)
        return text;
    QString result = text;
    const QStringView set(characters);
    for (qsizetype i = 0; i < set.size();) {
        const qsizetype len = CharLengthAt(set, i);
        const QString c = set.mid(i, len).toString();
        const QString twice = c + c;
        // Each pass halves the runs; repeat until nothing changes.
        qsizetype before = -1;
        while (before != result.size()) {
            before = result.size();
            // Runs collapse to the set's own form of the character, so with the set "a", "xAab"
            // becomes "xab". For example, "a////b" with the set "/" becomes "a//b" and then "a/b",
            // and the third pass changes nothing.
            result.replace(twice, c, Qt::CaseInsensitive);
        }
        i += len;
    }
    return result;
}

void AppendUtf8(QByteArray& out, QStringView text)
{
    if (!QtPrivate::isAscii(text)) {
        out += text.toUtf8();
        return;
    }
    const qsizetype used = out.size();
    // The buffer is grown once. In ASCII text each UTF-16 unit equals its UTF-8 byte.
    out.resize(used + text.size());
    char* to = out.data() + used;
    const char16_t* from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = char(from[i]);
}

QString WithLineFeeds(QString text)
{
    // Text without a CR is returned unchanged.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    // CR LF is replaced first. Otherwise "\r\n" would become "\n\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void AppendUtf8LineFeeds(QByteArray& out, QStringView text)
{
    // One pass for ASCII text (a listing's lines); anything else takes the general way.
    const qsizetype used = out.size();
    // The worst case is reserved. ASCII output never grows, because CR LF shrinks to one byte.
    out.resize(used + text.size());
    char* to = out.data() + used;
    const char16_t* from = text.utf16();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        if (c >= 0x80) {
            // At the first non-ASCII unit, the bytes written so far are dropped and the whole text
            // is converted the general way.
            out.truncate(used);
            out += WithLineFeeds(text.toString()).toUtf8();
            return;
        }
        if (c != u'\r') {
            to[n++] = char(c);
            continue;
        }
        to[n++] = '\n';
        // A CR followed by LF yields one LF, and the LF is skipped.
        if (i + 1 < text.size() && from[i + 1] == u'\n')
            ++i;
    }
    // The buffer shrinks to the bytes actually written, for example 3 for "a\r\nb".
    out.truncate(used + n);
}

} // namespace quobra::StringUtils
