// Work over a remote tree that fails on the way, as the window tells it: the listing of a folder
// inside it is refused, or stays open and silent after the server's "226", or is reset midway;
// a file that comes short of its size; files of it that the server will not store, delete or
// change; and a change of permissions or ownership that the server refuses, asked for from Get
// Info.
// Each ends with one alert that names the item and says why, and the window idle again. The screenshots are kept
// under the build folder.
#include "ftp/FakeFtpServer.h"
#include "ftp/RemoteTree.h"

#include "app/Main.h"
#include "texts/kErrors.h"
#include "ui/WindowFixture.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/Toolbar_Main.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace quobra;
using namespace quobra::test;

namespace {

using DataEnd = FakeFtpServer::DataEnd;

} // namespace

class tst_MainWindowBatchFailures : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Local;
    SoundsAndAddresses Recorded;
    std::unique_ptr<FakeFtpServer> Server;
    std::unique_ptr<RemoteTree> Tree;
    Dlg_Main* Window = nullptr;

    // The alert the work ended with, once the window is idle and nothing more is on its way.
    bool WaitForEnd(qsizetype alertsBefore)
    {
        return WaitFor([&] { return Alerts().Shown.size() > alertsBefore && IsIdle(Window); }, 30000)
            && Server->Settle(Window->CurrentConnection());
    }

    void CheckAlert(const kyToolbox::AlertRequest& alert, const QString& message, const QString& explanation)
    {
        QCOMPARE(alert.Icon, 2);
        QCOMPARE(alert.Title, QStringLiteral("Error"));
        QCOMPARE(alert.Message, message);
        QCOMPARE(alert.Explanation, explanation);
        QCOMPARE(alert.ActionCaption, QStringLiteral("OK"));
        QVERIFY(!alert.ShowCancel && !alert.ShowAlternate);
        QVERIFY(alert.Beep);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(Local.isValid());
        Recorded.Record();
        Server = std::make_unique<FakeFtpServer>();
        Tree = std::make_unique<RemoteTree>(*Server);
        Tree->AddFile(QStringLiteral("/old.txt"), "old");
        Tree->AddFile(QStringLiteral("/dl/a.txt"), "a");
        Tree->AddFile(QStringLiteral("/dl/z.txt"), "z");
        for (int i = 0; i < 40; ++i)
            Tree->AddFile(QStringLiteral("/dl/sub/file-%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
        Window = StartSession({LocalAccount(QStringLiteral("Fake"), Server->Port())});
        QVERIFY(Window);
        QVERIFY(WaitFor([&] { return RemoteRowNames(Window).contains(QStringLiteral("dl")); }));
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        CloseEverything();
        Tree.reset();
        Server.reset();
    }

    // Download, delete, permissions and size of "dl", whose folder "sub" cannot be listed whole,
    // or whose listing the server refuses: "sub" is passed over, "a.txt" and "z.txt" beside it
    // are done, and one alert at the end names "sub" by its path, with why.
    void listingFailsInsideTheWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation"); // "%1": why

        const QList<std::tuple<const char*, const char*, const char*>> works = {
            {"download", "The folder '/dl/sub' was not downloaded because of an error.", "%1"},
            {"delete", "The folder '/dl/sub' was not deleted because of an error.", "%1"},
            {"permissions", "The permissions of '/dl/sub' were not changed because of an error.", "%1"},
            {"size", "An error ocurred while calculating the size of the folder 'dl'.",
             "These folders could not be read (1):\n/dl/sub: %1"}};
        for (const auto& [work, message, explanation] : works) {
            for (const char* failure : {"silent", "reset", "refused"})
                QTest::addRow("%s, %s", work, failure) << QString::fromLatin1(work) << QString::fromLatin1(failure)
                                                       << QString::fromLatin1(message) << QString::fromLatin1(explanation);
        }
    }

    void listingFailsInsideTheWork()
    {
        QFETCH(QString, work);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, explanation);

        QString reason;
        if (failure == u"silent") {
            Tree->ListingEnds.insert(QStringLiteral("/dl/sub"), DataEnd::SilentThen226);
            reason = kErrors::kError_DataConnectionStalled();
        } else if (failure == u"reset") {
            Tree->ListingEnds.insert(QStringLiteral("/dl/sub"), DataEnd::ResetMidway);
            reason = kErrors::kError_DataConnectionBroken().arg(qt_error_string(ECONNRESET));
        } else {
            Tree->ListRefusals.insert(QStringLiteral("/dl/sub"), "550 Permission denied.\r\n");
            reason = QStringLiteral("550 Permission denied.");
        }
        const QString local = Local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(QDir().mkpath(local));
        SelectRemoteRows(Window, {QStringLiteral("dl")});
        qsizetype asked = 0;
        if (work == u"download") {
            Window->File_Download(local, false, false);
        } else if (work == u"delete") {
            // The question first: yes.
            Alerts().Answers = {1};
            asked = 1;
            QVERIFY(ChooseMenuItem(Window, QStringLiteral("ItemDeleteMenu")));
        } else if (work == u"permissions") {
            Window->File_SetPermissions(QStringLiteral("dl"), true, QStringLiteral("700"), true, QString());
        } else {
            Window->File_CalculateSize();
        }
        QVERIFY(WaitForEnd(asked));
        SaveScreenshot(Window, QStringLiteral("batch-failure-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")));

        QCOMPARE(Alerts().Shown.size(), asked + 1);
        CheckAlert(Alerts().Shown.last(), message, QString(explanation).replace(QStringLiteral("%1"), reason));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!Recorded.Beeps.contains(QStringLiteral(":/sounds/Sound_RedAlert.wav")));
        if (work == u"download") {
            QCOMPARE(QDir(local + QStringLiteral("/dl/sub")).entryList(QDir::Files), QStringList());
            QCOMPARE(QDir(local + QStringLiteral("/dl")).entryList(QDir::Files), (QStringList {QStringLiteral("a.txt"), QStringLiteral("z.txt")}));
        } else if (work == u"delete") {
            QVERIFY(Tree->Folders.contains(QStringLiteral("/dl/sub")) && Tree->Files.size() == 41);
            QVERIFY(!Tree->Files.contains(QStringLiteral("/dl/a.txt")) && !Tree->Files.contains(QStringLiteral("/dl/z.txt")));
        } else if (work == u"permissions") {
            QCOMPARE(Server->Commands.filter(QRegularExpression(QStringLiteral("^SITE CHMOD 700 \\S*(a|z)\\.txt$"))).size(), 2);
        }
    }

    // A file whose data connection ends before all of it came, and the server says "226": the
    // alert names the file and how far it came.
    void shortDownload()
    {
        Tree->CutDownloadAt = 1;
        const QString local = Local.filePath(QStringLiteral("short"));
        QVERIFY(QDir().mkpath(local));
        SelectRemoteRows(Window, {QStringLiteral("old.txt")});
        Window->File_Download(local, false, false);
        QVERIFY(WaitForEnd(0));
        SaveScreenshot(Window, QStringLiteral("batch-failure-short-download"));

        QCOMPARE(Alerts().Shown.size(), 1);
        CheckAlert(Alerts().Shown.last(), kErrors::kError_FailedDownload().arg(QStringLiteral("old.txt")),
                   kErrors::kError_DownloadIncomplete().arg(1).arg(3));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
    }

    // Two files of the work that the server refuses (to store, delete or change): everything
    // else is done, and one alert at the end names the first with the server's reply and the
    // other after it, with its own.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("upload") << "upload" << "STOR" << QByteArray("553 Could not create file.\r\n")
                                << "The file 'a.txt' was not uploaded properly due to a communication error."
                                << "Could not create file.\n\nThese files were not uploaded either (1):\n"
                                   "z.txt: Could not create file.";
        // The folder that still holds them stays, and is named too.
        QTest::newRow("delete") << "delete" << "DELE" << QByteArray("550 Delete operation failed.\r\n")
                                << "The file 'z.txt' was not deleted because of an error."
                                << "Delete operation failed.\n\nThese files were not deleted either (1):\n"
                                   "a.txt: Delete operation failed.\n\nThese folders were not deleted either (1):\n"
                                   "/dl: 550 Remove directory operation failed.";
        QTest::newRow("permissions") << "permissions" << "SITE" << QByteArray("550 Permission denied.\r\n")
                                     << "The permissions of 'z.txt' were not changed because of an error."
                                     << "550 Permission denied.\n\nThe permissions of these items were not changed "
                                        "either (1):\na.txt: 550 Permission denied.";
    }

    void refusedFiles()
    {
        QFETCH(QString, work);
        QFETCH(QString, verb);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, explanation);
        for (const char* name : {"a.txt", "z.txt"})
            Server->FailNext(verb, reply, QString::fromLatin1(name));
        qsizetype asked = 0;
        if (work == u"upload") {
            const QString local = Local.filePath(QStringLiteral("refused-files"));
            for (const char* name : {"a.txt", "b.txt", "z.txt"})
                QVERIFY(WriteFile(local + QLatin1Char('/') + QString::fromLatin1(name), name));
            QVERIFY(ShowLocalFolder(Window, local));
            QVERIFY(SelectLocalRows(Window, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("z.txt")}));
            QVERIFY(ChooseMenuItem(Window, QStringLiteral("TransferUploadMenu")));
        } else {
            SelectRemoteRows(Window, {QStringLiteral("dl")});
            if (work == u"delete") {
                Alerts().Answers = {1};
                asked = 1;
                QVERIFY(ChooseMenuItem(Window, QStringLiteral("ItemDeleteMenu")));
            } else {
                Window->File_SetPermissions(QStringLiteral("dl"), true, QStringLiteral("700"), true, QString());
            }
        }
        QVERIFY(WaitForEnd(asked));
        SaveScreenshot(Window, QStringLiteral("refused-files-") + work);

        QCOMPARE(Alerts().Shown.size(), asked + 1);
        CheckAlert(Alerts().Shown.last(), message, explanation);
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        if (work == u"upload") {
            QCOMPARE(Tree->Files.value(QStringLiteral("/b.txt")), QByteArray("b.txt"));
            QVERIFY(!Tree->Files.contains(QStringLiteral("/a.txt")) && !Tree->Files.contains(QStringLiteral("/z.txt")));
        } else if (work == u"delete") {
            QCOMPARE(Tree->Files.keys().filter(QStringLiteral("/dl/")), (QStringList {QStringLiteral("/dl/a.txt"), QStringLiteral("/dl/z.txt")}));
        } else {
            QCOMPARE(Server->Commands.filter(QRegularExpression(QStringLiteral("^SITE CHMOD 700 \\S*(file-\\d+\\.txt|sub|dl)$"))).size(), 42);
        }
    }

    // A change the server refuses, asked for from Get Info (opened from the Item menu or the
    // toolbar), or by the window's own command: one alert names the item and quotes the reply.
    void refusedChange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        const QString permissions = QStringLiteral("The permissions of 'old.txt' were not changed because of an error.");
        const QString ownership = QStringLiteral("The owner and group of 'old.txt' were not changed because of an error.");
        QTest::newRow("Get Info from the Item menu, permissions") << "menu" << "permissions" << permissions;
        QTest::newRow("Get Info from the Item menu, ownership") << "menu" << "ownership" << ownership;
        QTest::newRow("Get Info from the toolbar, permissions") << "toolbar" << "permissions" << permissions;
        QTest::newRow("window command, ownership") << "window" << "ownership" << ownership;
    }

    void refusedChange()
    {
        QFETCH(QString, from);
        QFETCH(QString, change);
        QFETCH(QString, message);
        Server->On(QStringLiteral("SITE"), [this](const QString&) { Server->Send("550 Permission denied.\r\n"); });
        SelectRemoteRows(Window, {QStringLiteral("old.txt")});

        Dlg_Info* info = nullptr;
        if (from == u"window") {
            if (change == u"permissions")
                Window->File_SetPermissions(QStringLiteral("old.txt"), false, QStringLiteral("640"), false, QString());
            else
                Window->File_SetOwnerAndGroup(QStringLiteral("old.txt"), false, QStringLiteral("bob;staff"), false, QString());
        } else {
            if (from == u"menu")
                QVERIFY(ChooseMenuItem(Window, QStringLiteral("ItemGetInfoMenu")));
            else
                Window->ToolbarMain->GetInfoButton->trigger();
            QCOMPARE(Window->Dialog_Info.size(), 1);
            info = Window->Dialog_Info.last();
            QVERIFY(info && QTest::qWaitForWindowExposed(info));
            if (change == u"permissions") {
                info->ED_Octal->setText(QStringLiteral("640"));
                info->PB_Permissions->click();
            } else {
                info->ED_Owner->setText(QStringLiteral("bob"));
                info->ED_Group->setText(QStringLiteral("staff"));
                info->PB_Ownership->click();
            }
        }
        QVERIFY(WaitForEnd(0));
        if (info)
            SaveScreenshot(info, QStringLiteral("refused-change-info-") + change);
        SaveScreenshot(Window, QStringLiteral("refused-change-") + from + QLatin1Char('-') + change);

        QCOMPARE(Server->CountOf(QStringLiteral("SITE")), qsizetype(1));
        QCOMPARE(Alerts().Shown.size(), 1);
        CheckAlert(Alerts().Shown.first(), message, QStringLiteral("550 Permission denied."));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(!Window->gProcess_Activity);
    }
};

QUOBRA_SHELL_TEST_MAIN(tst_MainWindowBatchFailures)
#include "tst_MainWindowBatchFailures.moc"
