/*
 * Frames the bytes of an FTP control connection into replies and log text, and reads values out of
 * single reply lines. TakeReply and TakeReceivedLines share one FTP_ReplyBuffer but advance
 * separate offsets, so either can run first. Compact drops only the prefix both have passed and
 * adds its length to Dropped, which keeps EndOffset and Received counted from the start of the
 * connection. The value readers each look at one line on its own.
 */
#include "ftp/FTP_Replies.h"

#include "platform/TextValue.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace quobra {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "NNN" followed by a blank, a hyphen or the end of the line.
int LineCode(QByteArrayView line, char* separator)
{
    // Exactly three digits with nothing after them form a complete code: "220" gives 220 with a
    // blank separator, "220-Hi" gives 220 with '-', and "2201" or "22x" give -1.
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return -1;
    *separator = line.size() > 3 ? line[3] : ' ';
    if (*separator != ' ' && *separator != '-')
        return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

QByteArrayView LineAt(const QByteArray& buffer, qsizetype start, qsizetype end)
{
    qsizetype stop = end;
    // Only one CR right before the LF is dropped; the stop > start test keeps an empty line from
    // reading the byte before it.
    if (stop > start && buffer[stop - 1] == '\r')
        --stop;
    return QByteArrayView(buffer.constData() + start, stop - start);
}

// A field of decimal digits alone, at most max: "4x", "4.5", "+4" and "" name no number.
std::optional<quint64> Digits(QStringView field, quint64 max)
{
    if (field.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : field) {
        if (c.unicode() > 127 || !IsDigit(char(c.unicode())))
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - u'0');
        // Checked after each digit, so with a max of 255 the field "256" fails at its third digit.
        // Callers pass at most 65535, so value * 10 never overflows.
        if (value > max)
            return std::nullopt;
    }
    return value;
}

} // namespace

void FTP_ReplyBuffer::Append(QByteArrayView bytes)
{
    Bytes.append(bytes);
}

void FTP_ReplyBuffer::Clear()
{
    // Counting the discarded bytes as dropped leaves Received unchanged, and resetting OpenCode
    // abandons any multi-line reply that was half framed.
    Dropped += quint64(Bytes.size());
    Bytes.clear();
    Start = LineStart = SearchFrom = Logged = LogSearchFrom = 0;
    OpenCode = -1;
}

void FTP_ReplyBuffer::Compact()
{
    const qsizetype done = std::min(Start, Logged);
    // Waits until the prefix both readers are done with is at least half the buffer, so each copy
    // that remove makes is matched by as many bytes again. With 1000 bytes held, Start 600 and
    // Logged 400, nothing is dropped yet.
    if (done == 0 || done < Bytes.size() / 2)
        return;
    Bytes.remove(0, done);
    Dropped += quint64(done);
    Start -= done;
    LineStart -= done;
    SearchFrom -= done;
    Logged -= done;
    LogSearchFrom -= done;
}

std::optional<FTP_Reply> TakeReply(FTP_ReplyBuffer& buffer)
{
    const QByteArray& bytes = buffer.Bytes;
    for (;;) {
        // Searching from SearchFrom rather than LineStart keeps an incomplete line from being
        // scanned again after every Append.
        const qsizetype end = bytes.indexOf('\n', buffer.SearchFrom);
        if (end < 0) {
            buffer.SearchFrom = bytes.size();
            return std::nullopt;
        }
        const QByteArrayView line = LineAt(bytes, buffer.LineStart, end);
        buffer.LineStart = buffer.SearchFrom = end + 1;
        char separator = ' ';
        const int code = LineCode(line, &separator);
        if (buffer.OpenCode < 0) {
            // A "NNN-" line opens a multi-line reply. Its code is kept and the lines inside are
            // skipped, so only the closing line reaches the reply.
            if (code >= 0 && separator == '-') {
                buffer.OpenCode = code;
                continue;
            }
        } else if (code != buffer.OpenCode || separator != ' ') {
            // A multi-line reply ends with a line of its own code and a blank (or nothing).
            continue;
        }

        FTP_Reply reply;
        reply.Line = QString::fromUtf8(line);
        // A line without a valid code is still returned as a reply, with Code 0 and empty Text. A
        // bare "220" gets an empty Text, since mid(4) runs past its end.
        if (code >= 0 && separator == ' ') {
            reply.Code = code;
            reply.Text = reply.Line.mid(4);
        }
        reply.EndOffset = buffer.Dropped + quint64(end + 1);
        buffer.Start = end + 1;
        buffer.OpenCode = -1;
        buffer.Compact();
        return reply;
    }
}

QString TakeReceivedLines(FTP_ReplyBuffer& buffer, bool unterminatedToo)
{
    const QByteArray& bytes = buffer.Bytes;
    qsizetype end = bytes.size();
    if (!unterminatedToo) {
        const qsizetype from = buffer.LogSearchFrom;
        // Only the bytes after LogSearchFrom are searched, and LogSearchFrom then moves to the
        // end, so each byte is searched once even while no LF arrives.
        const qsizetype last = QByteArrayView(bytes).sliced(from).lastIndexOf('\n');
        buffer.LogSearchFrom = bytes.size();
        if (last < 0)
            return {};
        end = from + last + 1;
    }
    if (end <= buffer.Logged)
        return {};
    QString text = QString::fromUtf8(bytes.constData() + buffer.Logged, end - buffer.Logged);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    // What never ended is shown as a line of its own all the same.
    if (!text.endsWith(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\r');
    buffer.Logged = end;
    buffer.LogSearchFrom = std::max(buffer.LogSearchFrom, end);
    buffer.Compact();
    return text;
}

QString QuotedPath(const QString& line)
{
    // RFC 959 writes a double quote inside the path as two: "/a ""b"" c" is /a "b" c.
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    if (first < 0)
        return {};
    QString path;
    // Starts after the first quote. Each "" adds one quote and skips its second half, and the
    // first quote that is not doubled ends the path.
    for (qsizetype i = first + 1; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('"')) {
            path += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            path += QLatin1Char('"');
            ++i;
        } else {
            return path;
        }
    }
    // No closing quote: no path.
    return {};
}

std::optional<quint16> PassivePort(const QString& line)
{
    QStringList fields;
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.indexOf(QLatin1Char(')'));
    // The parentheses are used only when ')' follows '('. Their content must then split into
    // exactly six fields; otherwise the regular expression below is tried on the whole line.
    if (open >= 0 && close > open)
        fields = line.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    if (fields.size() != 6) {
        // The parentheses are optional: six comma-separated numbers, and no more, anywhere.
        static const QRegularExpression numbers(
            QStringLiteral("(?<![\\d,])(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)(?![\\d,])"));
        const QRegularExpressionMatch match = numbers.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        fields.clear();
        for (int i = 1; i <= 6; ++i)
            fields << match.captured(i);
    }
    // Only the last two numbers are read. Trimming matters because a split inside the parentheses
    // keeps blanks: "(10, 0, 0, 1, 19, 137)" gives 19 * 256 + 137 = 5001.
    const std::optional<quint64> high = Digits(fields[4].trimmed(), 255);
    const std::optional<quint64> low = Digits(fields[5].trimmed(), 255);
    if (!high || !low || *high + *low == 0)
        return std::nullopt;
    return quint16(*high * 256 + *low);
}

std::optional<quint16> ExtendedPassivePort(const QString& line)
{
    // "(|||6446|)": one delimiter four times, the port between the third and the fourth. The
    // protocol and host fields are empty: the port is on the host the command went to.
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0 || close - open - 1 < 5)
        return std::nullopt;
    const QStringView form = QStringView(line).sliced(open + 1, close - open - 1);
    const QChar delimiter = form.front();
    if (delimiter.unicode() < 33 || delimiter.unicode() > 126 || IsDigit(char(delimiter.unicode()))
        || form[1] != delimiter || form[2] != delimiter || form.back() != delimiter)
        return std::nullopt;
    // The port lies between the third delimiter and the last: "|||6446|" has size 8, and sliced(3,
    // 4) gives "6446". Any further delimiter inside the port makes Digits fail.
    const std::optional<quint64> port = Digits(form.sliced(3, form.size() - 4), 65535);
    if (!port || *port == 0)
        return std::nullopt;
    return quint16(*port);
}

qint64 ReplySize(const QString& line)
{
    // Empty parts are skipped, so a run of blanks makes no empty field, and the last field is read
    // by ValInt.
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return fields.isEmpty() ? 0 : ValInt(fields.last());
}

} // namespace quobra
