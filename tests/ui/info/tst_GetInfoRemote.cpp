// A user's Get Info windows against the real vsftpd server, opened with the main window's own
// commands on its selected rows and checked on the server's disk: permissions, rename and a name
// that is taken, commands after the main window moved to another folder, a folder's size and the
// total of several rows. Screenshots of a file's, a folder's and several rows' windows.
#include "ftp/ServerDisk.h"

#include "ui/WindowFixture.h"
#include "ui/info/Dlg_Info.h"
#include "ui/info/InfoRules.h"
#include "ui/main_window/ListTexts.h"
#include "ui/main_window/Toolbar_Main.h"
#include "util/cListBox.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftps");
const QString kOwnName = QStringLiteral("quobra-getinfo-%1").arg(QCoreApplication::applicationPid());

const FixtureFolder kOwn {kFixture, kOwnName};

QString Own(const QString& relative = QString())
{
    return kOwn.Path(relative);
}

bool MakeOwnFolder()
{
    QDir(Own()).removeRecursively();
    const bool written = kOwn.Put(QStringLiteral("rename-me.txt"), "rename me\n")
        && kOwn.Put(QStringLiteral("taken.txt"), "taken") && kOwn.Put(QStringLiteral("perm.txt"), "perm")
        && kOwn.Put(QStringLiteral("readme.html"), "<p>readme</p>\n") && kOwn.Put(QStringLiteral("pub/p.txt"), "p")
        && kOwn.Put(QStringLiteral("folder/a.txt"), QByteArray(5000, 'a'))
        && kOwn.Put(QStringLiteral("folder/sub/b.bin"), RandomBytes(300000, 7))
        && QDir().mkpath(Own(QStringLiteral("folder/sub/empty")));
    return written && GiveOwnership(Own(), kOwn.Root())
        && QFile::setPermissions(Own(QStringLiteral("perm.txt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                       | QFile::ReadOther);
}

// The bytes of every file below a folder (or of one file).
qint64 Bytes(const QString& path)
{
    if (QFileInfo(path).isFile())
        return QFileInfo(path).size();
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QString SizeCell(const Dlg_Main* window, const QString& name)
{
    return window->LB_Files->model()->index(RemoteRowOf(window, name), 2).data().toString();
}

// The octal field retyped as a user does.
void TypeMode(Dlg_Info* info, const QString& mode)
{
    info->ED_Octal->setFocus();
    info->ED_Octal->selectAll();
    QTest::keyClicks(info->ED_Octal, mode);
}

} // namespace

class tst_GetInfoRemote : public QObject
{
    Q_OBJECT

private:
    Dlg_Main* Window = nullptr;
    SoundsAndAddresses Recorded;

    bool Idle() { return WaitUntilIdle(Window, 60000); }

    // Selects the rows and opens Get Info with the toolbar's button (Item > Get Info with
    // fromMenu); null when no window opened.
    Dlg_Info* GetInfo(const QStringList& rows, bool fromMenu = false)
    {
        SelectRemoteRows(Window, rows);
        const qsizetype before = Window->Dialog_Info.size();
        if (fromMenu) {
            if (!ChooseMenuItem(Window, QStringLiteral("ItemGetInfoMenu")))
                return nullptr;
        } else {
            Window->MenuBar->Refresh();
            if (!Window->ToolbarMain->GetInfoButton->isEnabled())
                return nullptr;
            Window->ToolbarMain->GetInfoButton->trigger();
        }
        if (Window->Dialog_Info.size() != before + 1)
            return nullptr;
        Dlg_Info* info = Window->Dialog_Info.last();
        return info && QTest::qWaitForWindowExposed(info) ? info : nullptr;
    }

    bool ShowsOwnFolder(const QString& relative = QString())
    {
        return WaitFor([&] { return IsIdle(Window) && Window->CurrentPath == Own(relative); }, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (ServerValue(kFixture, QStringLiteral("PORT")).isEmpty())
            QFAIL("fixture vsftpd_ftps is not running");
    }

    void init()
    {
        QVERIFY(MakeOwnFolder());
        LaunchSetup setup;
        const FTP_ServerPtr account = FixtureAccount(kFixture, QStringLiteral("Files"), 0);
        account->InitialPath = kOwnName;
        setup.Accounts = {account};
        StartApplication(setup);
        Recorded.Record();
        Window = FirstWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        Window->resize(1400, 820);
        QVERIFY(DoubleClickServer(Window, QStringLiteral("Files")));
        QVERIFY(ShowsOwnFolder());
        QVERIFY(WaitFor([&] { return RemoteRowOf(Window, QStringLiteral("perm.txt")) >= 0; }));
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        CloseEverything();
        QDir(Own()).removeRecursively();
    }

    void permissions640()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("perm.txt")});
        QVERIFY(info);
        QCOMPARE(info->ED_Octal->text(), QStringLiteral("644"));
        QCOMPARE(info->ED_Owner->text(), Window->File_ItemAt(RemoteRowOf(Window, QStringLiteral("perm.txt")))->Owner);
        QCOMPARE(info->ST_Where->text(), Own());
        QVERIFY(SaveScreenshot(info, QStringLiteral("getinfo_file")));
        TypeMode(info, QStringLiteral("640"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rw-r-----"));
        info->PB_Permissions->click();
        QVERIFY(WaitFor([&] { return Idle() && ModeOf(Own(QStringLiteral("perm.txt"))) == 0640; }, 60000));
        QCOMPARE(Window->StatusText(), QStringLiteral("Idle..."));
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(Recorded.Beeps.isEmpty());
    }

    // Rename from Get Info changes the server's name and the row; a name that is taken is
    // refused with the warning on the Get Info window.
    void renameAndATakenName()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("rename-me.txt")}, true);
        QVERIFY(info);
        info->ED_FileName->setText(QStringLiteral("renamed.txt"));
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Idle() && QFileInfo::exists(Own(QStringLiteral("renamed.txt"))); }, 60000));
        QVERIFY(!QFileInfo::exists(Own(QStringLiteral("rename-me.txt"))));
        QVERIFY(RemoteRowNames(Window).contains(QStringLiteral("renamed.txt")));
        QVERIFY(!RemoteRowNames(Window).contains(QStringLiteral("rename-me.txt")));
        QCOMPARE(info->SelectedItem->Name, QStringLiteral("renamed.txt"));
        QCOMPARE(Window->File_ItemAt(RemoteRowOf(Window, QStringLiteral("renamed.txt"))), info->SelectedItem);

        info->ED_FileName->setText(QStringLiteral("taken.txt"));
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Idle() && !Alerts().Shown.isEmpty(); }, 60000));
        QCOMPARE(Alerts().Shown.size(), 1);
        const kyToolbox::AlertRequest& warning = Alerts().Shown.first();
        QCOMPARE(warning.Title, QStringLiteral("Warning"));
        QCOMPARE(warning.Message, QStringLiteral("File 'taken.txt' already exists. Please choose another name."));
        QCOMPARE(warning.Parent, static_cast<QWidget*>(info));
        QCOMPARE(ReadFile(Own(QStringLiteral("taken.txt"))), QByteArray("taken"));
        QCOMPARE(ReadFile(Own(QStringLiteral("renamed.txt"))), QByteArray("rename me\n"));
        QCOMPARE(info->SelectedItem->Name, QStringLiteral("renamed.txt"));
    }

    // After the main window moved into another folder, Get Info still acts on its entry in the
    // entry's own folder; nothing in the shown folder changes.
    void commandsAfterMovingAway()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("perm.txt")});
        QVERIFY(info);
        const QByteArray pubBefore = TreeHashes(Own(QStringLiteral("pub"))).values().join(',');
        const int pubMode = ModeOf(Own(QStringLiteral("pub/p.txt")));
        // Into "pub" with a double click on its row, as a user goes there.
        cListBox* list = Window->LB_Files;
        const QPoint at = list->visualRect(list->model()->index(RemoteRowOf(Window, QStringLiteral("pub")), 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(ShowsOwnFolder(QStringLiteral("pub")));

        TypeMode(info, QStringLiteral("600"));
        info->PB_Permissions->click();
        QVERIFY(WaitFor([&] { return Idle() && ModeOf(Own(QStringLiteral("perm.txt"))) == 0600; }, 60000));
        info->ED_FileName->setText(QStringLiteral("perm2.txt"));
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Idle() && QFileInfo::exists(Own(QStringLiteral("perm2.txt"))); }, 60000));
        QCOMPARE(ModeOf(Own(QStringLiteral("perm2.txt"))), 0600);
        QCOMPARE(ModeOf(Own(QStringLiteral("pub/p.txt"))), pubMode);
        QCOMPARE(TreeHashes(Own(QStringLiteral("pub"))).values().join(','), pubBefore);
        QCOMPARE(QDir(Own(QStringLiteral("pub"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList {QStringLiteral("p.txt")});
        QCOMPARE(Window->CurrentPath, Own(QStringLiteral("pub")));
        QCOMPARE(RemoteRowNames(Window).filter(QStringLiteral(".txt")), QStringList {QStringLiteral("p.txt")});
        QVERIFY(Alerts().Shown.isEmpty());
    }

    // Calculate on a folder: the tree's bytes in Get Info and in the folder's row.
    void folderSize()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("folder")});
        QVERIFY(info);
        QCOMPARE(info->ST_Size->text(), QStringLiteral("Calculate"));
        const QString expected = ListTexts::Size(quint64(Bytes(Own(QStringLiteral("folder")))));
        QCOMPARE(expected, QStringLiteral("298 KB"));
        QTest::mouseClick(info->ST_Size, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QVERIFY(WaitFor([&] { return Idle() && info->ST_Size->text() == expected; }, 60000));
        QCOMPARE(SizeCell(Window, QStringLiteral("folder")), expected);
        QVERIFY(info->ProgressWheel_Size->isHidden());
        QCOMPARE(Window->CurrentPath, Own());
        QVERIFY(SaveScreenshot(info, QStringLiteral("getinfo_folder")));
    }

    // Several rows: files add up at once; with a folder among them, Calculate counts all of them.
    void severalRows()
    {
        const QStringList files {QStringLiteral("perm.txt"), QStringLiteral("readme.html"), QStringLiteral("taken.txt")};
        Dlg_Info* info = GetInfo(files, true);
        QVERIFY(info);
        qint64 sum = 0;
        for (const QString& file : files)
            sum += Bytes(Own(file));
        QCOMPARE(info->ST_FileName->text(), QStringLiteral("3 items"));
        QCOMPARE(info->ST_Size->text(), InfoRules::SizeText(quint64(sum)));
        QCOMPARE(info->ED_Octal->text(), QStringLiteral("644"));

        Dlg_Info* mixed = GetInfo({QStringLiteral("folder"), QStringLiteral("perm.txt"), QStringLiteral("pub")});
        QVERIFY(mixed);
        QTest::mouseClick(mixed->ST_Size, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        const qint64 total = Bytes(Own(QStringLiteral("folder"))) + Bytes(Own(QStringLiteral("perm.txt")))
            + Bytes(Own(QStringLiteral("pub")));
        QVERIFY(WaitFor([&] { return Idle() && mixed->ST_Size->text() == ListTexts::Size(quint64(total)); }, 60000));
        // The rows show no total of several.
        QCOMPARE(SizeCell(Window, QStringLiteral("folder")), QStringLiteral("--"));
        QVERIFY(SaveScreenshot(mixed, QStringLiteral("getinfo_several")));
    }
};

QTEST_MAIN(tst_GetInfoRemote)
#include "tst_GetInfoRemote.moc"
