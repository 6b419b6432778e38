/*
 * Tests how TransferProgress_Compose turns a transfer's state (file name, bytes done and total,
 * task or process type, item number and count, start and current ticks) into a status line, a
 * shorter row text and a percentage. It also tests how TransferProgress_LineHead fits an item
 * prefix into a translated verb. compose fills one TransferProgressState per data row and compares
 * all three outputs. The expected speeds imply 60 ticks a second.
 */
#include "ui/main_window/TransferProgressText.h"

#include <QLocale>
#include <QTest>

using namespace quobra;

class tst_TransferProgressText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the locale so counts and sizes get ',' grouping and '.' decimals, as in "1,234/2,000"
    // and "1.5 MB".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void compose_data();
    void compose();
    void lineHeadOfAVerbWithoutQuotes();
};

void tst_TransferProgressText::compose_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("transferred");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<QString>("task");
    QTest::addColumn<qint64>("processType");
    QTest::addColumn<qint64>("item");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<qint64>("percent");

    // Adds one data row per call, in the column order declared above.
    auto row = [](const char* tag, const QString& name, qint64 transferred, qint64 size, const QString& task,
                  qint64 processType, qint64 item, qint64 count, qint64 ticks, const QString& line,
                  const QString& rowText, qint64 percent) {
        QTest::newRow(tag) << name << transferred << size << task << processType << item << count << ticks << line
                           << rowText << percent;
    };

    // 1572864 bytes is 1.5 MB, and 3565158 bytes rounds to 3.4 MB. 180 ticks are 3 seconds, so
    // 1572864 / 3 = 524288 bytes a second, shown as 512 KB/s. 1572864 / 3565158 is 44.1 %, rounded
    // up to 45.
    row("worked example", "report.pdf", 1572864, 3565158, "RETR", 0, 2, 5, 180,
        "Downloading 2/5 'report.pdf', 1.5 MB/3.4 MB (512 KB/s)", "Downloading 'report.pdf' (512 KB/s)", 45);
    // With a count of 1 no "1/1 " prefix appears. 65536 bytes in 30 ticks is 131072 bytes a second
    // (128 KB/s), 200000 bytes shows as 195 KB, and 32.8 % rounds up to 33.
    row("background upload example", "notes.txt", 65536, 200000, "STOR", 0, 1, 1, 30,
        "Uploading 'notes.txt', 64 KB/195 KB (128 KB/s)", "Uploading 'notes.txt' (128 KB/s)", 33);

    // The item prefix.
    row("two items", "a.bin", 2048, 4096, "STOR", 0, 1, 2, 60,
        "Uploading 1/2 'a.bin', 2 KB/4 KB (2 KB/s)", "Uploading 'a.bin' (2 KB/s)", 50);
    row("no prefix for no count", "a.bin", 2048, 4096, "STOR", 0, 1, 0, 60,
        "Uploading 'a.bin', 2 KB/4 KB (2 KB/s)", "Uploading 'a.bin' (2 KB/s)", 50);
    row("grouped counts", "a.bin", 2048, 4096, "RETR", 0, 1234, 2000, 60,
        "Downloading 1,234/2,000 'a.bin', 2 KB/4 KB (2 KB/s)", "Downloading 'a.bin' (2 KB/s)", 50);
    // An empty name becomes File, without quotes, in both texts.
    row("empty name, download", "", 2048, 4096, "RETR", 0, 2, 5, 60,
        "Downloading 2/5 File, 2 KB/4 KB (2 KB/s)", "Downloading File (2 KB/s)", 50);
    row("empty name, upload", "", 2048, 4096, "STOR", 0, 1, 1, 60,
        "Uploading File, 2 KB/4 KB (2 KB/s)", "Uploading File (2 KB/s)", 50);

    // Sizes switch to MB at 1,048,576 bytes inclusive.
    row("just below 1 MB", "a", 1048575, 1048575, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 1,024 KB/1,024 KB (1,024 KB/s)", "Downloading 'a' (1,024 KB/s)", 100);
    row("1 MB", "a", 1048576, 1048576, "RETR", 0, 1, 1, 120,
        "Downloading 'a', 1.0 MB/1.0 MB (512 KB/s)", "Downloading 'a' (512 KB/s)", 100);

    // Speeds switch only above 1,048,576 and 1,024 bytes a second.
    row("exactly 1 MB/s", "a", 1048576, 4194304, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 1.0 MB/4.0 MB (1,024 KB/s)", "Downloading 'a' (1,024 KB/s)", 25);
    row("above 1 MB/s", "a", 3145728, 4194304, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 3.0 MB/4.0 MB (3.0 MB/s)", "Downloading 'a' (3.0 MB/s)", 75);
    row("exactly 1 KB/s", "a", 1024, 4096, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 1 KB/4 KB (1,024 Bytes/s)", "Downloading 'a' (1,024 Bytes/s)", 25);
    // 1025 bytes in one second is just over 1,024, so the speed is in KB/s. 1025 / 4096 is 25.02
    // %, rounded up to 26.
    row("above 1 KB/s", "a", 1025, 4096, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 1 KB/4 KB (1 KB/s)", "Downloading 'a' (1 KB/s)", 26);
    row("nothing yet", "a", 0, 4096, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 0 KB/4 KB (0 Bytes/s)", "Downloading 'a' (0 Bytes/s)", 0);

    // Percentages: rounded up, exact at whole percents, within 0 to 100.
    row("one byte of much", "a", 1, 1000000000, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 0 KB/953.7 MB (1 Bytes/s)", "Downloading 'a' (1 Bytes/s)", 1);
    row("above 99 %", "a", 991, 1000, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 1 KB/1 KB (991 Bytes/s)", "Downloading 'a' (991 Bytes/s)", 100);
    row("a whole percent stays whole", "a", 7, 100, "RETR", 0, 1, 1, 60,
        "Downloading 'a', 0 KB/0 KB (7 Bytes/s)", "Downloading 'a' (7 Bytes/s)", 7);
    row("more than the size", "a.txt", 1100, 1000, "STOR", 0, 1, 1, 60,
        "Uploading 'a.txt', 1 KB/1 KB (1 KB/s)", "Uploading 'a.txt' (1 KB/s)", 100);
    row("empty file", "e", 0, 0, "STOR", 0, 1, 1, 60,
        "Uploading 'e', 0 KB/0 KB (0 Bytes/s)", "Uploading 'e' (0 Bytes/s)", 100);

    // No speed before any time has passed.
    row("same tick as the start", "a", 1024, 2048, "STOR", 0, 1, 1, 0,
        "Uploading 'a', 1 KB/2 KB", "Uploading 'a'", 50);

    // The process type wins over the task; 0, 5 and others leave it to the task.
    row("opening", "x", 1024, 2048, "RETR", 1, 1, 1, 60, "Opening 'x', 1 KB/2 KB (1,024 Bytes/s)",
        "Opening 'x' (1,024 Bytes/s)", 50);
    row("duplicating", "x", 1024, 2048, "STOR", 2, 1, 1, 60, "Duplicating 'x', 1 KB/2 KB (1,024 Bytes/s)",
        "Duplicating 'x' (1,024 Bytes/s)", 50);
    row("moving", "x", 1024, 2048, "RETR", 3, 2, 3, 60, "Moving 2/3 'x', 1 KB/2 KB (1,024 Bytes/s)",
        "Moving 'x' (1,024 Bytes/s)", 50);
    row("copying", "x", 1024, 2048, "STOR", 4, 1, 1, 60, "Copying 'x', 1 KB/2 KB (1,024 Bytes/s)",
        "Copying 'x' (1,024 Bytes/s)", 50);
    row("upload process type", "x", 1024, 2048, "STOR", 5, 1, 1, 60, "Uploading 'x', 1 KB/2 KB (1,024 Bytes/s)",
        "Uploading 'x' (1,024 Bytes/s)", 50);
    // LIST has no verb, so the head is empty and both texts begin with what follows it.
    row("no verb", "x", 1024, 2048, "LIST", 0, 1, 1, 60, ", 1 KB/2 KB (1,024 Bytes/s)", " (1,024 Bytes/s)", 50);

    // A name is text, not a placeholder.
    row("name holding %1", "%1'%1'", 1024, 2048, "STOR", 0, 1, 2, 60,
        "Uploading 1/2 '%1'%1'', 1 KB/2 KB (1,024 Bytes/s)", "Uploading '%1'%1'' (1,024 Bytes/s)", 50);
}

void tst_TransferProgressText::compose()
{
    TransferProgressState state;
    QFETCH(QString, name);
    QFETCH(qint64, transferred);
    QFETCH(qint64, fileSize);
    QFETCH(QString, task);
    QFETCH(qint64, processType);
    QFETCH(qint64, item);
    QFETCH(qint64, count);
    QFETCH(qint64, ticks);
    state.FileName = name;
    state.Transferred = transferred;
    state.FileSize = fileSize;
    state.Task = task;
    state.ProcessType = processType;
    state.ItemNumber = item;
    state.ItemCount = count;
    // The start is not at 0: elapsed time is measured from it.
    state.StartTicks = 5000;
    state.NowTicks = 5000 + ticks;

    // QTEST reads each expected value from the data column of that name.
    const TransferProgressText text = TransferProgress_Compose(state);
    QTEST(text.StatusLine, "statusLine");
    QTEST(text.RowText, "rowText");
    QTEST(text.Percent, "percent");
}

void tst_TransferProgressText::lineHeadOfAVerbWithoutQuotes()
{
    // A translation without the quoted placeholder gets no prefix; the name still goes in.
    QCOMPARE(TransferProgress_LineHead("Hochladen von %1", "2/5 ", "a.txt"), QString("Hochladen von a.txt"));
    QCOMPARE(TransferProgress_LineHead("Hochladen von %1", "2/5 ", ""), QString("Hochladen von File"));
    // With the quoted placeholder, the prefix "2/5 " goes just before the opening quote.
    QCOMPARE(TransferProgress_LineHead("Uploading '%1'", "2/5 ", "a.txt"), QString("Uploading 2/5 'a.txt'"));
}

QTEST_GUILESS_MAIN(tst_TransferProgressText)
#include "tst_TransferProgressText.moc"
