#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quobra {

// What the control connection reads from the server, as plain functions: the framing of replies,
// the lines for the log, and the values a reply carries (a quoted path, a passive port, a size).

// One reply: the code and text of its last line.
struct FTP_Reply
{
    int Code = 0;          // 0 when the last line is not a code, a blank and a text
    QString Text;          // of the last line, after the code and its blank
    QString Line;          // the last line, without its line end
    quint64 EndOffset = 0; // where it ends in the stream of received bytes
};

// The bytes received on a control connection and not yet taken, with how far they have been
// read: every byte is looked at once for the framing and once for the log, however many reads a
// reply or a line takes.
class FTP_ReplyBuffer
{
public:
    void Append(QByteArrayView bytes);
    // Drops what is held; the stream offsets go on from where they were.
    void Clear();
    // Bytes received and not yet taken as part of a reply.
    qsizetype Pending() const { return Bytes.size() - Start; }
    // Bytes received on the connection so far.
    quint64 Received() const { return Dropped + quint64(Bytes.size()); }

private:
    friend std::optional<FTP_Reply> TakeReply(FTP_ReplyBuffer& buffer);
    friend QString TakeReceivedLines(FTP_ReplyBuffer& buffer, bool unterminatedToo);

    // Forgets what both readers are done with, once that is at least half of what is held.
    void Compact();

    QByteArray Bytes;
    quint64 Dropped = 0;      // bytes received before Bytes[0]
    qsizetype Start = 0;      // the first byte of the reply being framed
    qsizetype LineStart = 0;  // the first line of it not yet framed
    qsizetype SearchFrom = 0; // no line end between LineStart and here
    int OpenCode = -1;        // the code of the multi-line reply being framed
    qsizetype Logged = 0;     // bytes handed to the log
    qsizetype LogSearchFrom = 0; // no line end between Logged and here
};

// The next complete reply, taken out of the buffer; none while it is incomplete. A reply is one
// line, or a multi-line reply from "NNN-" to the first line of the same code and a blank (or
// nothing); lines end with LF, a CR before it is not part of the line.
std::optional<FTP_Reply> TakeReply(FTP_ReplyBuffer& buffer);

// The lines that arrived since the last call, each CR LF as CR: complete lines only, unless
// unterminatedToo (the connection is gone and the rest will never end), then also what follows
// the last line end, ended with a CR.
QString TakeReceivedLines(FTP_ReplyBuffer& buffer, bool unterminatedToo = false);

// The path of a "257" line: the text between its first double quote and the next one that is
// not doubled ("" inside stands for one "); empty when there is no such pair.
QString QuotedPath(const QString& line);

// The data port of a "227" line: the fifth and sixth of the six comma-separated numbers between
// its parentheses (or, without them, of six such numbers in the line), fifth x 256 + sixth. None
// when there are not exactly six, either is not plain digits from 0 to 255, or the port is 0.
std::optional<quint16> PassivePort(const QString& line);

// The data port of a "229" line: the digits of its "(|||port|)" (any one delimiter from "!" to
// "~" that is no digit, four times). None without that form, or for a port outside 1 to 65535.
std::optional<quint16> ExtendedPassivePort(const QString& line);

// The size of a "213" line: its last blank-separated field read as a number; 0 when it holds none.
qint64 ReplySize(const QString& line);

} // namespace quobra
