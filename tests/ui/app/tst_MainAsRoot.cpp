// The application started by the super-user, as a newcomer running `make run` as root does: the
// web engine's sandbox, which refuses that user and ends the whole process, is off before the
// first page exists; the error log says so once; an editor page then opens and answers. The
// shell has no QTWEBENGINE_DISABLE_SANDBOX, and the process counts as root whoever runs it.
#include "ui/editor/EditorTestSupport.h"

#include <QTemporaryDir>

using namespace quobra;
using namespace quobra::test;

class tst_MainAsRoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { FreshLaunch(); }

    void webPagesOpenAndTheLogSaysWhy()
    {
        StartApplication();
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
        const QString log = ErrorLogText();
        QCOMPARE(log.count(QStringLiteral("Running as root: web pages run without the web engine's sandbox")), 1);
        QCOMPARE(log.count(QLatin1Char('\n')), 1);

        // A PHP file opens in the syntax editor, whose page comes up and answers.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("index.php"));
        QVERIFY(WriteFile(file, "<?php echo 'hello'; ?>\n"));
        Dlg_Main* window = FirstWindow();
        QVERIFY(window);
        QPointer<Dlg_Edit> editor =
            Dlg_Edit::Create(window, QStringLiteral("index.php"), QStringLiteral("/www"), file, 0);
        QVERIFY(editor);
        editor->show();
        QTRY_VERIFY_WITH_TIMEOUT(editor->GSE_Edit->IsReady(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(editor->GSE_Edit->Text(), QStringLiteral("<?php echo 'hello'; ?>\n"), 30000);
        QVERIFY(WaitForTextPainted(editor->GSE_Edit));
        QVERIFY(SaveScreenshot(editor, QStringLiteral("editor_as_root")));
        QVERIFY(window->isVisible());
        // Nothing more is logged.
        QCOMPARE(ErrorLogText(), log);
        editor->close();
    }
};

int main(int argc, char** argv)
{
    // As a root shell has it: no variable, and the super-user's rights.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    quobra::Seams::SetRootCheck([] { return true; });
    quobra::MainApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    tst_MainAsRoot test;
    const int result = QTest::qExec(&test, argc, argv);
    quobra::test::CloseEverything();
    return result;
}

#include "tst_MainAsRoot.moc"
