/*
 * Tests the error log. ErrorLog::Line builds one report line as "M/D HH:MM:SS location - kind",
 * FileName builds a per-day file name for a locale, and SystemLogMessage builds the system-log
 * text. The Main tests send reports through Log_Exception with a replaceable Log_Clock, so each
 * report lands in the file for its own day under Folder_ErrorLogs. That folder exists only after
 * Prefs_CreateFolders; when it is missing, the message goes to Log_ShowFailure instead. init
 * resets the app and deletes the vendor data tree, so every test that expects a file must create
 * the folders first.
 */
#include "app/ErrorLog.h"
#include "app/Main.h"
#include "platform/Exceptions.h"

#include "PrefsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

using namespace quobra;
using namespace quobra::test;

namespace {

// Builds the path where a report for that day should land, using the system locale as
// Log_Exception does. This keeps the tests free of a hard-coded, locale-dependent name.
QString DayFile(const Main& app, const Date& day)
{
    return QDir(app.Folder_ErrorLogs).filePath(ErrorLog::FileName(day, QLocale::system()));
}

} // namespace

class tst_MainErrorLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void line_data();
    void line();
    void fileName_data();
    void fileName();
    void systemLogMessage();

    void reportsAppendToTheDaysFile();
    void reportAfterMidnightGoesToTheNewDay();
    void noErrorLogFolder();
    void guardedOperationsReportHere();
    void textsAreNeverFormats();
    void linesFromManyThreadsStayWhole();
};

void tst_MainErrorLog::initTestCase()
{
    // init and the tests delete folders under the home folder, so the test stops here unless the
    // home folder is the isolated one.
    if (!InIsolatedHome())
        QFAIL("run through scripts/test-env: this test deletes folders in the home folder");
}

void tst_MainErrorLog::init()
{
    // Resetting first clears the clock, callbacks and folder paths left by the previous test. Only
    // after that is the vendor data folder removed.
    ResetAppForTesting();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vendrel"))
        .removeRecursively();
}

void tst_MainErrorLog::line_data()
{
    QTest::addColumn<Date>("when");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");

    // The month and day have no padding, while each time field has two digits: 9:05:02 on 3/7 is
    // written as "3/7 09:05:02".
    QTest::newRow("no leading zeros in the date, two digits in the time")
        << Date(2024, 3, 7, 9, 5, 2) << "[Main] Prefs_Load (method)" << "Nil Object Exception"
        << "3/7 09:05:02 [Main] Prefs_Load (method) - Nil Object Exception";
    QTest::newRow("midnight") << Date(2024, 1, 1, 0, 0, 0) << "[Dlg_Main] LB_Files.DragOver (event)"
                              << "Out of Bounds Exception"
                              << "1/1 00:00:00 [Dlg_Main] LB_Files.DragOver (event) - Out of Bounds Exception";
    QTest::newRow("two-digit month and day") << Date(2024, 12, 31, 23, 59, 59) << "[X] Y (method)" << "Kind"
                                             << "12/31 23:59:59 [X] Y (method) - Kind";
    // Texts that already contain " - " are copied as they are, with no escaping. The line only
    // adds one separator between location and kind.
    QTest::newRow("separator inside the texts") << Date(2024, 6, 15, 12, 0, 0) << "[A] b - c (method)"
                                                << "Error #5 - disk - full"
                                                << "6/15 12:00:00 [A] b - c (method) - Error #5 - disk - full";
}

void tst_MainErrorLog::line()
{
    QFETCH(Date, when);
    QFETCH(QString, location);
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QCOMPARE(ErrorLog::Line(when, location, kind), expected);
}

void tst_MainErrorLog::fileName_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // Each row is the same day, 7 March 2024, in the short date form of one locale. For en_US the
    // slashes are turned into dashes, giving "3-7-24"; other separators stay.
    QTest::newRow("slashes become dashes") << "en_US" << "Error Log 3-7-24";
    QTest::newRow("dots stay") << "de_DE" << "Error Log 07.03.24";
    QTest::newRow("year first") << "ja_JP" << "Error Log 2024-03-07";
    QTest::newRow("C locale") << "C" << "Error Log 7 Mar 2024";
}

void tst_MainErrorLog::fileName()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QString name = ErrorLog::FileName(Date(2024, 3, 7, 9, 5, 2), QLocale(locale));
    QCOMPARE(name, expected);
    // A slash in the name would make it a path into a subfolder of Folder_ErrorLogs instead of a
    // single file.
    QVERIFY(!name.contains(u'/'));
}

void tst_MainErrorLog::systemLogMessage()
{
    QCOMPARE(ErrorLog::SystemLogMessage(QStringLiteral("[Main] Prefs_Load (method)"),
                                        QStringLiteral("Nil Object Exception")),
             QStringLiteral("*** EXCEPTION - [Main] Prefs_Load (method) - Nil Object Exception"));
}

void tst_MainErrorLog::reportsAppendToTheDaysFile()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    // Fixing the clock gives known timestamps. Two reports at 09:05:02 and 17:00:00 on the same
    // day must both be appended to one file, in call order.
    app.Log_Clock = [] { return Date(2024, 3, 7, 9, 5, 2); };
    app.Log_Exception(QStringLiteral("[Main] Prefs_Load (method)"), QStringLiteral("Nil Object Exception"));
    app.Log_Clock = [] { return Date(2024, 3, 7, 17, 0, 0); };
    app.Log_Exception(QStringLiteral("[Main] Prefs_Save (method)"), QStringLiteral("Type Mismatch Exception"));

    const QString file = DayFile(app, Date(2024, 3, 7));
    const QByteArray expected("3/7 09:05:02 [Main] Prefs_Load (method) - Nil Object Exception\n"
                              "3/7 17:00:00 [Main] Prefs_Save (method) - Type Mismatch Exception\n");
    QCOMPARE(ReadAll(file), expected);
    // The file must be readable and writable only by its owner. The expected set lists the owner
    // and current-user bits and nothing for group or others.
    QCOMPARE(QFileInfo(file).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser);

    // A later run on the same day appends to the same file.
    ResetAppForTesting();
    App().Prefs_CreateFolders();
    App().Log_Clock = [] { return Date(2024, 3, 7, 18, 30, 1); };
    App().Log_Exception(QStringLiteral("[Main] Open (event)"), QStringLiteral("Stack overflow Exception"));
    QCOMPARE(ReadAll(file), expected + "3/7 18:30:01 [Main] Open (event) - Stack overflow Exception\n");
    QCOMPARE(QDir(App().Folder_ErrorLogs).entryList(QDir::Files).size(), 1);
}

void tst_MainErrorLog::reportAfterMidnightGoesToTheNewDay()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    // The day file is chosen from each report's own timestamp. So 23:59:59 goes to the 3/7 file,
    // and 00:00:00 one second later starts the 3/8 file.
    app.Log_Clock = [] { return Date(2024, 3, 7, 23, 59, 59); };
    app.Log_Exception(QStringLiteral("[A] a (method)"), QStringLiteral("K"));
    app.Log_Clock = [] { return Date(2024, 3, 8, 0, 0, 0); };
    app.Log_Exception(QStringLiteral("[B] b (method)"), QStringLiteral("K"));

    QCOMPARE(ReadAll(DayFile(app, Date(2024, 3, 7))), QByteArray("3/7 23:59:59 [A] a (method) - K\n"));
    QCOMPARE(ReadAll(DayFile(app, Date(2024, 3, 8))), QByteArray("3/8 00:00:00 [B] b (method) - K\n"));
}

void tst_MainErrorLog::noErrorLogFolder()
{
    Main& app = App();
    QStringList shown;
    // Prefs_CreateFolders is not called, so Folder_ErrorLogs is still empty after the reset. The
    // report must be shown through this callback instead of being written.
    app.Log_ShowFailure = [&](const QString& message) { shown << message; };
    app.Log_Exception(QStringLiteral("[Main] Prefs_Load (method)"), QStringLiteral("Nil Object Exception"));

    // The message shown names Log_Exception itself, followed by the kind and a full stop. The
    // original location does not appear.
    QCOMPARE(shown, QStringList {QStringLiteral("[Main] Log_Exception (method) Nil Object Exception.")});
    // Nothing written anywhere, in particular not in the working folder.
    QVERIFY(QDir::current().entryList({QStringLiteral("Error Log*")}).isEmpty());
}

void tst_MainErrorLog::guardedOperationsReportHere()
{
    App().Prefs_CreateFolders();
    App().Log_Clock = [] { return Date(2025, 11, 2, 8, 0, 0); };
    // Guard runs the lambda, catches the thrown exception and returns false. The logged kind is
    // the exception's type name, so the message "row 7" does not appear in the line.
    const bool finished = Guard(QStringLiteral("[FTP_CommandSocket] FTP_ReadParse (method)"),
                                [] { throw OutOfBoundsException(QStringLiteral("row 7")); });
    QVERIFY(!finished);
    QCOMPARE(ReadAll(DayFile(App(), Date(2025, 11, 2))),
             QByteArray("11/2 08:00:00 [FTP_CommandSocket] FTP_ReadParse (method) - Out of Bounds Exception\n"));
}

void tst_MainErrorLog::textsAreNeverFormats()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    app.Log_Clock = [] { return Date(2024, 3, 7, 9, 5, 2); };
    // These sequences would be expanded if the texts were ever used as printf-style formats. The
    // file must hold them unchanged, and the é checks that the line is written as UTF-8.
    const QString location = QStringLiteral("[Main] %s%s%s%n%n (method)");
    const QString kind = QStringLiteral("Error #1 - %x%p%n \u00e9");
    app.Log_Exception(location, kind);
    QCOMPARE(QString::fromUtf8(ReadAll(DayFile(app, Date(2024, 3, 7)))),
             QStringLiteral("3/7 09:05:02 ") + location + QStringLiteral(" - ") + kind + u'\n');
}

void tst_MainErrorLog::linesFromManyThreadsStayWhole()
{
    Main& app = App();
    app.Prefs_CreateFolders();
    app.Log_Clock = [] { return Date(2024, 3, 7, 9, 5, 2); };
    // There are 8 threads with 100 reports each, every report carrying a 200-character kind.
    // Writes that interleave would show up as lines cut short or run together.
    constexpr int kThreads = 8;
    constexpr int kReports = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kReports; ++i)
                App().Log_Exception(QStringLiteral("[SFTP_SendCommand] Run (event) %1/%2").arg(t).arg(i),
                                    QString(200, u'k'));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QList<QByteArray> lines = ReadAll(DayFile(app, Date(2024, 3, 7))).split('\n');
    // The text ends with a newline, so splitting it yields one empty part after the last line: 8 ×
    // 100 + 1 = 801 parts.
    QCOMPARE(lines.size(), kThreads * kReports + 1);
    QSet<QByteArray> seen;
    // The loop stops before the empty part that follows the last newline.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY(lines[i].startsWith("3/7 09:05:02 [SFTP_SendCommand] Run (event) "));
        QVERIFY(lines[i].endsWith(QByteArray(" - ").append(QByteArray(200, 'k'))));
        seen.insert(lines[i]);
    }
    // The location holds the thread and report numbers t/i, so every line differs. 800 distinct
    // lines means no line was lost, merged or repeated.
    QCOMPARE(seen.size(), kThreads * kReports);
}

QTEST_GUILESS_MAIN(tst_MainErrorLog)
#include "tst_MainErrorLog.moc"
