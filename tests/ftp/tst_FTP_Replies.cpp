// What the control connection reads from a server, without a connection: the framing of replies
// over any split into reads, the log's lines, and the values a reply carries.
#include "ftp/FTP_Replies.h"

#include <QTest>

using namespace quobra;

namespace {

// Every reply the pieces make, in order, as "code|text|line"; the bytes still pending after.
std::pair<QStringList, qsizetype> Frame(const QList<QByteArray>& pieces)
{
    // Frame reads as the connection would: after each piece it takes the received lines, then
    // every complete reply.
    FTP_ReplyBuffer buffer;
    QStringList replies;
    for (const QByteArray& piece : pieces) {
        buffer.Append(piece);
        // The logged text is dropped here; only framing is checked.
        TakeReceivedLines(buffer);
        // TakeReply yields an empty optional once no complete reply remains, which ends the loop.
        while (const std::optional<FTP_Reply> reply = TakeReply(buffer))
            replies << QStringLiteral("%1|%2|%3").arg(reply->Code).arg(reply->Text, reply->Line);
    }
    // Pending counts the bytes held but not yet framed into a reply.
    return {replies, buffer.Pending()};
}

} // namespace

class tst_FTP_Replies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takeReply_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<qsizetype>("pending");

        // For a reply, Code is the three digits, Text what follows the code and its separator, and
        // Line the whole closing line without its line end.
        const QStringList ready {QStringLiteral("220|Ready|220 Ready")};
        QTest::newRow("one line") << QList<QByteArray> {"220 Ready\r\n"} << ready << qsizetype(0);
        QTest::newRow("LF alone ends a line") << QList<QByteArray> {"220 Ready\n"} << ready << qsizetype(0);
        // Lines starting "220-" open or continue the reply, and only "220 " closes it; the
        // reported reply is that closing line alone.
        QTest::newRow("multi-line in one read")
            << QList<QByteArray> {"220-Welcome\r\n220-more\r\n text\r\n220 Ready\r\n"} << ready << qsizetype(0);
        QTest::newRow("multi-line, one line per read")
            << QList<QByteArray> {"220-Welcome\r\n", "220-more\r\n", " text\r\n", "220 Ready\r\n"} << ready
            << qsizetype(0);
        // Splits inside the code, inside the text and between CR and LF give the same result, as
        // framing waits for each line end.
        QTest::newRow("split inside the code, a line and CR LF")
            << QList<QByteArray> {"22", "0-Wel", "come\r", "\n220 Re", "ady\r", "\n"} << ready << qsizetype(0);
        // Lines that carry another code, even with a space, do not close a reply opened by 211.
        QTest::newRow("lines of other codes inside a multi-line reply")
            << QList<QByteArray> {"211-Features:\r\n200 not the end\r\n211-still not\r\n UTF8\r\n211 End\r\n"}
            << QStringList {QStringLiteral("211|End|211 End")} << qsizetype(0);
        QTest::newRow("several replies in one read")
            << QList<QByteArray> {"150 Here.\r\n226 Done.\r\n"}
            << QStringList {QStringLiteral("150|Here.|150 Here."), QStringLiteral("226|Done.|226 Done.")} << qsizetype(0);
        // The code alone on its closing line ends the reply with empty text.
        QTest::newRow("closing line of the code alone")
            << QList<QByteArray> {"230-Hello\r\n230\r\n"} << QStringList {QStringLiteral("230||230")} << qsizetype(0);
        // A line that does not start with three digits and a separator is reported with code 0,
        // empty text and the whole line.
        QTest::newRow("a line that is no reply")
            << QList<QByteArray> {"hello\r\n"} << QStringList {QStringLiteral("0||hello")} << qsizetype(0);
        QTest::newRow("a code followed by another character")
            << QList<QByteArray> {"220x\r\n"} << QStringList {QStringLiteral("0||220x")} << qsizetype(0);
        // Nothing is taken, and all 19 bytes stay pending: 13 for "220-Welcome\r\n" plus 6 for
        // "220 Re".
        QTest::newRow("a reply still open")
            << QList<QByteArray> {"220-Welcome\r\n", "220 Re"} << QStringList {} << qsizetype(19);
        // The first 9 bytes form a reply; the 7 bytes of the open "230-a" line stay pending.
        QTest::newRow("a reply after one taken, still open")
            << QList<QByteArray> {"200 OK.\r\n230-a\r\n"} << QStringList {QStringLiteral("200|OK.|200 OK.")}
            << qsizetype(7);
    }

    void takeReply()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, replies);
        QFETCH(qsizetype, pending);
        const auto [taken, left] = Frame(pieces);
        QCOMPARE(taken, replies);
        QCOMPARE(left, pending);
    }

    // A reply knows where it ends in the stream, also after the buffer dropped what it held.
    void endOffsets()
    {
        // EndOffset counts from the start of the stream, not of the buffer: "200 A\r\n" ends at 7.
        FTP_ReplyBuffer buffer;
        buffer.Append("200 A\r\n");
        QCOMPARE(TakeReply(buffer)->EndOffset, quint64(7));
        // Clear drops the held bytes, but Received keeps the stream total, so later offsets
        // continue from 7.
        buffer.Clear();
        QCOMPARE(buffer.Received(), quint64(7));
        buffer.Append("220-x\r\n220 B\r\n150 C");
        TakeReceivedLines(buffer);
        // "220-x\r\n220 B\r\n" adds 14 bytes, so the reply ends at 21.
        QCOMPARE(TakeReply(buffer)->EndOffset, quint64(7 + 14));
        // "150 C" has no line end yet, so no reply is taken.
        QVERIFY(!TakeReply(buffer));
        buffer.Append("\r\n");
        // The two added bytes complete "150 C\r\n", which ends at 21 + 7 = 28.
        QCOMPARE(TakeReply(buffer)->EndOffset, quint64(7 + 21));
        QCOMPARE(buffer.Received(), quint64(28));
    }

    // Each line reaches the log once, when its end has arrived; what never ends is logged when
    // asked for all of it.
    void receivedLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("logged");

        // A read that ends no line logs an empty string; the text up to the last line end is
        // logged, and the partial "220-" waits for the next read.
        QTest::newRow("greeting split in three reads")
            << QList<QByteArray> {"220-Welcome to", " the server\r\n220-", "Enjoy\r\n220 Ready\r\n"}
            << QStringList {QString(), QStringLiteral("220-Welcome to the server\r"),
                            QStringLiteral("220-Enjoy\r220 Ready\r")};
        QTest::newRow("one line per read")
            << QList<QByteArray> {"220-a\r\n", "220-b\r\n", "220 c\r\n"}
            << QStringList {QStringLiteral("220-a\r"), QStringLiteral("220-b\r"), QStringLiteral("220 c\r")};
        // A CR whose LF comes in the next read is logged only then, and a bare LF stays as LF.
        QTest::newRow("CR LF split between reads, LF alone")
            << QList<QByteArray> {"200 A\r", "\n200 B\n"} << QStringList {QString(), QStringLiteral("200 A\r200 B\n")};
        // A multi-byte character split between reads is not logged until its line ends, so it is
        // decoded whole.
        QTest::newRow("UTF-8 split between reads")
            << QList<QByteArray> {"257 \"/gr\xc3", "\xbc\xc3\x9f\" ok\r\n"}
            << QStringList {QString(), QStringLiteral("257 \"/grüß\" ok\r")};
    }

    void receivedLines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, logged);
        FTP_ReplyBuffer buffer;
        QStringList texts;
        for (const QByteArray& piece : pieces) {
            buffer.Append(piece);
            // One entry per read, including the empty ones, so the list shows when each line was
            // logged.
            texts << TakeReceivedLines(buffer);
            // Replies are taken and dropped, as the connection would.
            while (TakeReply(buffer)) {
            }
        }
        QCOMPARE(texts, logged);
    }

    void unterminatedLineOnRequest()
    {
        FTP_ReplyBuffer buffer;
        buffer.Append("221-Bye\r\n221 Go");
        QCOMPARE(TakeReceivedLines(buffer), QStringLiteral("221-Bye\r"));
        // When asked for all of it, the unterminated rest is logged with a CR added; a second
        // request finds nothing, so nothing is logged twice.
        QCOMPARE(TakeReceivedLines(buffer, true), QStringLiteral("221 Go\r"));
        QCOMPARE(TakeReceivedLines(buffer, true), QString());
    }

    // The path lies between the first quote and its closing quote, with a doubled quote standing
    // for one; quotes after it are ignored, and a missing or unclosed quote gives an empty path.
    void quotedPath_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("257 \"/home/ann\" is the current directory") << QStringLiteral("/home/ann");
        QTest::newRow("doubled quotes") << QStringLiteral("257 \"/a \"\"quoted\"\" dir\" is current")
                                        << QStringLiteral("/a \"quoted\" dir");
        QTest::newRow("quote at the end") << QStringLiteral("257 \"/ends with \"\"\" here") << QStringLiteral("/ends with \"");
        // The four quotes read as an opening quote, a doubled quote for one character, and the
        // closing quote.
        QTest::newRow("only a quote") << QStringLiteral("257 \"\"\"\"") << QStringLiteral("\"");
        QTest::newRow("empty") << QStringLiteral("257 \"\" is odd") << QString();
        QTest::newRow("quotes in the text after") << QStringLiteral("257 \"/x\" is \"current\"") << QStringLiteral("/x");
        QTest::newRow("no quotes") << QStringLiteral("257 /x is current") << QString();
        QTest::newRow("not closed") << QStringLiteral("257 \"/open \"\"end") << QString();
    }

    void quotedPath()
    {
        QFETCH(QString, line);
        QFETCH(QString, path);
        QCOMPARE(QuotedPath(line), path);
    }

    // The port is the fifth number times 256 plus the sixth; for example, 195 * 256 + 149 = 50069
    // and 4 * 256 + 1 = 1025. The four host numbers do not affect the result.
    void passivePort_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("port"); // -1: none
        QTest::newRow("another host") << QStringLiteral("227 Entering Passive Mode (10,0,0,5,195,149).") << 50069;
        QTest::newRow("blanks around the numbers") << QStringLiteral("227 OK ( 127, 0, 0, 1, 4 , 1 )") << 1025;
        QTest::newRow("no parentheses") << QStringLiteral("227 Entering Passive Mode 127,0,0,1,4,1") << 1025;
        QTest::newRow("highest port") << QStringLiteral("227 (127,0,0,1,255,255)") << 65535;
        QTest::newRow("no numbers") << QStringLiteral("227 Entering Passive Mode.") << -1;
        // A port is read only from exactly six comma-separated numbers, each of plain digits from
        // 0 to 255, and it must not be 0.
        QTest::newRow("five numbers") << QStringLiteral("227 (127,0,0,1,4)") << -1;
        QTest::newRow("port 0") << QStringLiteral("227 (127,0,0,1,0,0)") << -1;
        QTest::newRow("a byte above 255") << QStringLiteral("227 (127,0,0,1,256,1)") << -1;
        QTest::newRow("a negative byte") << QStringLiteral("227 (127,0,0,1,-1,5)") << -1;
        QTest::newRow("a byte beyond 64 bits") << QStringLiteral("227 (127,0,0,1,99999999999999999999,1)") << -1;
        QTest::newRow("a byte at the 64-bit limit") << QStringLiteral("227 (127,0,0,1,9223372036854775807,1)") << -1;
        QTest::newRow("letters for a byte") << QStringLiteral("227 (127,0,0,1,x,1)") << -1;
        // Numbers only in part: whatever port they were meant to name, it is not known.
        QTest::newRow("letters after a byte") << QStringLiteral("227 (127,0,0,1,4x,1)") << -1;
        QTest::newRow("a fraction for a byte") << QStringLiteral("227 (127,0,0,1,4.5,1)") << -1;
        QTest::newRow("a signed byte") << QStringLiteral("227 (127,0,0,1,+4,1)") << -1;
        QTest::newRow("an empty byte") << QStringLiteral("227 (127,0,0,1,,1)") << -1;
        // 4 * 256 + 300 = 1324 would fit in a port, but the row checks that a byte above 255 is
        // rejected rather than carried.
        QTest::newRow("low byte above 255, a port below 65536") << QStringLiteral("227 (127,0,0,1,4,300)") << -1;
        QTest::newRow("seven numbers") << QStringLiteral("227 (127,0,0,1,4,1,9)") << -1;
        QTest::newRow("seven numbers, no parentheses") << QStringLiteral("227 Entering 127,0,0,1,4,1,9") << -1;
        QTest::newRow("port 1") << QStringLiteral("227 (127,0,0,1,0,1)") << 1;
    }

    void passivePort()
    {
        QFETCH(QString, line);
        QFETCH(int, port);
        const std::optional<quint16> read = PassivePort(line);
        // -1 stands for no port, so a parsed port and a rejected reply compare in one column.
        QCOMPARE(read ? int(*read) : -1, port);
    }

    // The port lies in parentheses after three equal delimiters and before a fourth; the host
    // field between them must be empty, and the port must be plain digits from 1 to 65535.
    void extendedPassivePort_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("port"); // -1: none
        QTest::newRow("usual form") << QStringLiteral("229 Entering Extended Passive Mode (|||6446|)") << 6446;
        QTest::newRow("another delimiter") << QStringLiteral("229 Entering Extended Passive Mode (!!!6446!)") << 6446;
        QTest::newRow("highest port") << QStringLiteral("229 OK (|||65535|).") << 65535;
        QTest::newRow("no parentheses") << QStringLiteral("229 Entering Extended Passive Mode |||6446|") << -1;
        QTest::newRow("no form at all") << QStringLiteral("229 Entering Extended Passive Mode.") << -1;
        QTest::newRow("a bare port") << QStringLiteral("229 Entering Extended Passive Mode (6446)") << -1;
        QTest::newRow("a host in the form") << QStringLiteral("229 OK (|1|10.0.0.5|6446|)") << -1;
        QTest::newRow("delimiters that differ") << QStringLiteral("229 OK (||!6446|)") << -1;
        QTest::newRow("port 0") << QStringLiteral("229 OK (|||0|)") << -1;
        QTest::newRow("port above 65535") << QStringLiteral("229 OK (|||99999|)") << -1;
        // Modulo 2^32 this number is 6446, so the row checks that it is rejected instead of
        // wrapping.
        QTest::newRow("port far beyond") << QStringLiteral("229 OK (|||4294973742|)") << -1;
        QTest::newRow("no port") << QStringLiteral("229 OK (||||)") << -1;
        QTest::newRow("letters in the port") << QStringLiteral("229 OK (|||64x6|)") << -1;
        QTest::newRow("a signed port") << QStringLiteral("229 OK (|||+6446|)") << -1;
    }

    void extendedPassivePort()
    {
        QFETCH(QString, line);
        QFETCH(int, port);
        const std::optional<quint16> read = ExtendedPassivePort(line);
        QCOMPARE(read ? int(*read) : -1, port);
    }

    // The size is read from the last whitespace-separated field as a plain integer; exponents, nan
    // and values beyond 64 bits give 0.
    void replySize_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("size");
        QTest::newRow("plain") << QStringLiteral("213 1234") << qint64(1234);
        // 5368709120 is 5 GiB, which needs more than 32 bits.
        QTest::newRow("above 4 GiB") << QStringLiteral("213 5368709120") << qint64(5368709120);
        QTest::newRow("the last field") << QStringLiteral("213 File size is  77") << qint64(77);
        QTest::newRow("exponent") << QStringLiteral("213 0e999") << qint64(0);
        QTest::newRow("nan") << QStringLiteral("213 nan") << qint64(0);
        QTest::newRow("beyond 64 bits") << QStringLiteral("213 99999999999999999999") << qint64(0);
    }

    void replySize()
    {
        QFETCH(QString, line);
        QFETCH(qint64, size);
        QCOMPARE(ReplySize(line), size);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_FTP_Replies)
#include "tst_FTP_Replies.moc"
