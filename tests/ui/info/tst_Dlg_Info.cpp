// The Get Info window offscreen, opened by a main window on a scripted FTP server: its unfilled
// form, what it shows for a file, a folder and several rows, its sections, the permission editor,
// the commands (each naming the entry's own folder, refused while the main window is busy or
// has left the entry's account), two windows counting folder sizes at once, Abort, and its
// remembered place.
#include "ftp/FakeFtpServer.h"

#include "app/Main.h"
#include "ui/WindowFixture.h"
#include "ui/info/Dlg_Info.h"
#include "ui/main_window/Toolbar_Main.h"
#include "ui/controls/cCanvas.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace quobra;
using namespace quobra::test;

namespace {

const QByteArray kRootListing = "drwxr-xr-x    2 ann      staff        4096 Mar 03 10:00 docs\r\n"
                                "drwxr-x---    2 ann      staff        4096 Mar 03 10:00 pics\r\n"
                                "-rw-r--r--    1 ann      staff        1234 Mar 03 10:00 old.txt\r\n"
                                "-rw-r--r--    1 Ann      web            10 Mar 03 10:00 other.txt\r\n"
                                "-rwxr-x---    1 bob      staff          50 Mar 03 10:00 run.sh\r\n"
                                "lrwxrwxrwx    1 ann      staff           4 Mar 03 10:00 link -> docs\r\n"
                                "-rw-r--r--    1 ann      staff          77 Mar 03 10:00 "
                                "Quarterly report of the northern region, final draft (revised).txt\r\n";
const QByteArray kDocsListing = "-rw-r--r--    1 ann      staff        2048 Mar 03 10:00 a.bin\r\n"
                                "drwxr-xr-x    2 ann      staff        4096 Mar 03 10:00 sub\r\n";
const QByteArray kSubListing = "-rw-r--r--    1 ann      staff         512 Mar 03 10:00 b.bin\r\n";
const QByteArray kPicsListing = "-rw-r--r--    1 ann      staff        5000 Mar 03 10:00 p.bin\r\n";

// The scripted server's folder without doubled "/".
QString Folder(const FakeFtpServer& server)
{
    return QString(server.Cwd).replace(QRegularExpression(QStringLiteral("/+")), QStringLiteral("/"));
}

// The path a command's argument names in the server's folder at the time.
QString Resolved(const QString& folder, const QString& argument)
{
    QString path = argument.startsWith(QLatin1Char('/')) ? argument : folder + QLatin1Char('/') + argument;
    return path.replace(QRegularExpression(QStringLiteral("/+")), QStringLiteral("/"));
}

QStringList RowSizes(const Dlg_Main* window)
{
    QStringList sizes;
    for (int row = 0; row < window->LB_Files->model()->rowCount(); ++row)
        sizes << window->LB_Files->model()->index(row, 2).data().toString();
    return sizes;
}

void ClickLink(Dlg_Info* info)
{
    QTest::mouseClick(info->ST_Size, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
}

QColor TextColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// The client changed into that folder (by any spelling of its path).
bool Entered(const QStringList& commands, const QString& folder)
{
    return !commands.filter(QRegularExpression(QStringLiteral("^CWD /*") + folder + QLatin1Char('$'))).isEmpty();
}

} // namespace

class tst_Dlg_Info : public QObject
{
    Q_OBJECT

private:
    FakeFtpServer* Server = nullptr;
    Dlg_Main* Window = nullptr;
    SoundsAndAddresses Recorded;
    // "SITE", "RNFR", "RNTO" commands as the server took them: the verb's argument and the path it
    // names.
    QStringList Changes;
    // The folder whose listing waits until Release() (none when empty).
    QString HeldFolder;
    std::function<void()> HeldListing;

    void Release()
    {
        HeldFolder.clear();
        if (HeldListing)
            std::exchange(HeldListing, {})();
    }

    // Opens Get Info on these rows, as the Item menu does; null when no window opened.
    Dlg_Info* GetInfo(const QStringList& rows)
    {
        SelectRemoteRows(Window, rows);
        const qsizetype before = Window->Dialog_Info.size();
        if (!ChooseMenuItem(Window, QStringLiteral("ItemGetInfoMenu")) || Window->Dialog_Info.size() != before + 1)
            return nullptr;
        Dlg_Info* info = Window->Dialog_Info.last();
        return info && QTest::qWaitForWindowExposed(info) ? info : nullptr;
    }

    bool ShowFolder(const QString& path)
    {
        Window->Server_ChangeDirectory(path, true);
        return WaitFor([&] { return IsIdle(Window) && Window->CurrentPath == path; });
    }

    // The listings of kRootListing's tree, and the changes it takes recorded in changes.
    void Script(FakeFtpServer& server, QStringList* changes)
    {
        server.On(QStringLiteral("LIST"), [this, &server](const QString&) {
            const QString folder = Folder(server);
            server.Listing = folder == QLatin1String("/docs")   ? kDocsListing
                : folder == QLatin1String("/docs/sub")          ? kSubListing
                : folder == QLatin1String("/pics")              ? kPicsListing
                                                                : kRootListing;
            if (folder == HeldFolder)
                HeldListing = [&server] { server.SendListing(); };
            else
                server.SendListing();
        });
        for (const QString& verb : {QStringLiteral("SITE"), QStringLiteral("RNFR"), QStringLiteral("RNTO")}) {
            server.On(verb, [changes, &server, verb](const QString& argument) {
                const QString target = argument.section(QLatin1Char(' '), verb == u"SITE" ? 2 : 0);
                *changes << verb + QLatin1Char(' ') + argument.section(QLatin1Char(' '), 0, verb == u"SITE" ? 1 : -1)
                            + QStringLiteral(" -> ") + Resolved(Folder(server), target);
                server.Send(verb == u"RNFR" ? "350 Ready for RNTO.\r\n"
                            : verb == u"RNTO" ? "250 Rename successful.\r\n"
                                              : "200 SITE command successful.\r\n");
            });
        }
        // No entry exists under a new name.
        server.On(QStringLiteral("SIZE"), [&server](const QString&) { server.Send("550 Could not get file size.\r\n"); });
    }

private Q_SLOTS:
    void init()
    {
        Changes.clear();
        HeldFolder.clear();
        HeldListing = {};
        Server = new FakeFtpServer;
        FakeFtpServer& server = *Server;
        Script(server, &Changes);

        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Fake"), server.Port())};
        StartApplication(setup);
        Recorded.Record();
        Window = FirstWindow();
        QVERIFY(Window && QTest::qWaitForWindowExposed(Window));
        QVERIFY(DoubleClickServer(Window, QStringLiteral("Fake")));
        QVERIFY(WaitFor([&] { return IsIdle(Window) && Window->LB_Files->model()->rowCount() == 7; }));
    }

    void cleanup()
    {
        SoundsAndAddresses::Stop();
        CloseEverything();
        delete std::exchange(Server, nullptr);
    }

    // Made without a main window: the form as designed, nothing filled in.
    void unfilledWindow()
    {
        App().ParentWindow = nullptr;
        Dlg_Info info(4);
        QCOMPARE(info.WindowID, qint64(4));
        QVERIFY(!info.ParentWindow);
        QCOMPARE(info.windowTitle(), QStringLiteral("%1 Info"));
        QCOMPARE(info.ST_FileName->text(), QStringLiteral("Untitled"));
        QCOMPARE(info.ST_Modified2->text(), QStringLiteral("Modified: --"));
        for (const QLabel* value : {info.ST_Kind, info.ST_Size, info.ST_Where, info.ST_Created, info.ST_Modified})
            QCOMPARE(value->text(), QStringLiteral("--"));
        for (const QLineEdit* field : {info.ED_FileName, info.ED_Owner, info.ED_Group, info.ED_Octal})
            QVERIFY(field->text().isEmpty());
        for (int i = 0; i < 9; ++i)
            QVERIFY(!info.CK_Perm(i)->isChecked());
        QCOMPARE(info.ST_Perm->text(), QStringLiteral("---------"));
        for (const QCheckBox* box : {info.CK_OwnerShip, info.CK_Permissions})
            QVERIFY(!box->isChecked() && box->isEnabled());
        for (const QAbstractButton* triangle :
             {info.DisclosureTriangle1, info.DisclosureTriangle2, info.DisclosureTriangle3, info.DisclosureTriangle4})
            QVERIFY(triangle->isChecked());
        QVERIFY(info.ProgressWheel_Size->isHidden());
        QCOMPARE(info.size(), QSize(270, 565));
        QCOMPARE(info.ED_Octal->maxLength(), 3);
        QVERIFY(!info.TransferAbortMenu->isEnabled());
        // Return and Escape press no Apply button.
        for (const QPushButton* button : {info.PB_FileRename, info.PB_Ownership, info.PB_Permissions})
            QVERIFY(!button->autoDefault() && !button->isDefault());

        // Without a main window the commands do nothing.
        info.ED_FileName->setText(QStringLiteral("x"));
        info.ED_Octal->setText(QStringLiteral("7"));
        info.PB_FileRename->click();
        info.PB_Permissions->click();
        info.PB_Ownership->click();
        QVERIFY(Server->Settle(Window->CurrentConnection()));
        QVERIFY(Changes.isEmpty());
    }

    // A file, a folder, a link and several rows, as each opens.
    void whatItShows()
    {
        Dlg_Info* file = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(file);
        QCOMPARE(file->WindowID, qint64(0));
        QCOMPARE(file->windowTitle(), QStringLiteral("old.txt Info"));
        QCOMPARE(file->ST_FileName->text(), QStringLiteral("old.txt"));
        QVERIFY(file->ST_Modified2->text().startsWith(QStringLiteral("Modified: ")));
        QCOMPARE(file->ST_Kind->text(), QStringLiteral("File"));
        QCOMPARE(file->ST_Size->text(), QStringLiteral("1.2 KB (1,234 Bytes)"));
        QCOMPARE(file->ST_Where->text(), QStringLiteral("/"));
        QCOMPARE(file->ST_Created->text(), QStringLiteral("--"));
        QVERIFY(file->ST_Modified->text().contains(QLatin1Char('\n')));
        QCOMPARE(file->ED_FileName->text(), QStringLiteral("old.txt"));
        QCOMPARE(file->ED_Owner->text(), QStringLiteral("ann"));
        QCOMPARE(file->ED_Group->text(), QStringLiteral("staff"));
        QCOMPARE(file->ED_Octal->text(), QStringLiteral("644"));
        QCOMPARE(file->ST_Perm->text(), QStringLiteral("rw-r--r--"));
        QVERIFY(!file->CK_OwnerShip->isEnabled() && !file->CK_Permissions->isEnabled());
        QVERIFY(!file->CV_Icon->Backdrop().isNull());
        // The shown entry is the row's own.
        QCOMPARE(file->SelectedItem, Window->File_ItemAt(RemoteRowOf(Window, QStringLiteral("old.txt"))));
        // The sections stack under the two-line date.
        QCOMPARE(file->Separator1->y(), file->ST_Modified->y() + file->ST_Modified->height() + 5);
        QCOMPARE(file->height(), file->DisclosureTriangle4->y() + 180);

        // A long name is cut to fit as the bold label draws it; the title keeps it whole.
        const QString longName = QStringLiteral("Quarterly report of the northern region, final draft (revised).txt");
        Dlg_Info* shortened = GetInfo({longName});
        QVERIFY(shortened);
        QVERIFY(shortened->ST_FileName->text().endsWith(QChar(0x2026)));
        QVERIFY(longName.startsWith(shortened->ST_FileName->text().chopped(1)));
        QVERIFY(QFontMetrics(shortened->ST_FileName->font()).horizontalAdvance(shortened->ST_FileName->text())
                <= shortened->ST_FileName->width());
        QCOMPARE(shortened->windowTitle(), longName + QStringLiteral(" Info"));
        QCOMPARE(shortened->ED_FileName->text(), longName);
        QVERIFY(SaveScreenshot(shortened, QStringLiteral("getinfo_long_name")));

        Dlg_Info* folder = GetInfo({QStringLiteral("docs")});
        QVERIFY(folder);
        QCOMPARE(folder->WindowID, qint64(2));
        QCOMPARE(folder->ST_Kind->text(), QStringLiteral("Folder"));
        QCOMPARE(folder->ST_Size->text(), QStringLiteral("Calculate"));
        QCOMPARE(TextColour(folder->ST_Size), QColor(0x39, 0x6D, 0x84));
        QVERIFY(folder->ST_Size->font().underline());
        QVERIFY(folder->CK_OwnerShip->isEnabled() && folder->CK_Permissions->isEnabled());
        QCOMPARE(folder->ED_Octal->text(), QStringLiteral("755"));
        // The pointer shows a hand over the link only.
        auto hover = [](Dlg_Info* info) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(info->ST_Size, &enter);
            return info->ST_Size->cursor().shape();
        };
        QCOMPARE(hover(folder), Qt::PointingHandCursor);
        QCOMPARE(hover(file), Qt::ArrowCursor);

        Dlg_Info* link = GetInfo({QStringLiteral("link")});
        QVERIFY(link);
        QCOMPARE(link->ST_Kind->text(), QStringLiteral("Alias"));
        QCOMPARE(link->ST_Size->text(), QStringLiteral("Calculate"));

        // Several rows: shared owner (letter case aside), differing groups, shared permissions.
        Dlg_Info* several = GetInfo({QStringLiteral("old.txt"), QStringLiteral("other.txt")});
        QVERIFY(several);
        QCOMPARE(several->Selection_Count, qint64(2));
        QCOMPARE(several->windowTitle(), QStringLiteral("2 items Info"));
        QCOMPARE(several->ST_FileName->text(), QStringLiteral("2 items"));
        QCOMPARE(several->ST_FileName->y(), 22);
        QVERIFY(several->ST_Modified2->isHidden());
        QCOMPARE(several->ST_Kind->text(), QStringLiteral("Misc."));
        QCOMPARE(several->ST_Size->text(), QStringLiteral("1.2 KB (1,244 Bytes)"));
        QCOMPARE(several->ST_Modified->text(), QStringLiteral("--"));
        QCOMPARE(several->ED_Owner->text(), QStringLiteral("ann"));
        QVERIFY(several->ED_Group->text().isEmpty());
        QCOMPARE(several->ED_Octal->text(), QStringLiteral("644"));
        // The Name section is gone; Ownership takes its place.
        for (const QWidget* gone : {static_cast<QWidget*>(several->Separator1), static_cast<QWidget*>(several->ST_NameGroup),
                                    static_cast<QWidget*>(several->DisclosureTriangle2),
                                    static_cast<QWidget*>(several->ED_FileName)})
            QVERIFY(gone->isHidden());
        QCOMPARE(several->Separator2->y(), several->Separator1->y());

        // With a folder among them the total is counted on demand; differing permissions load nothing.
        Dlg_Info* mixed = GetInfo({QStringLiteral("docs"), QStringLiteral("run.sh"), QStringLiteral("old.txt")});
        QVERIFY(mixed);
        QCOMPARE(mixed->ST_Size->text(), QStringLiteral("Calculate"));
        QVERIFY(mixed->ED_Octal->text().isEmpty());
        QCOMPARE(mixed->ST_Perm->text(), QStringLiteral("---------"));
        QVERIFY(mixed->ED_Group->text() == QStringLiteral("staff"));
        QVERIFY(mixed->ED_Owner->text().isEmpty());
    }

    // A press on a section's name folds it as its triangle does; the window takes the height.
    void sectionsFold()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(info);
        const int open = info->height();
        const int permissionsTop = info->DisclosureTriangle4->y();
        QTest::mousePress(info->ST_OwnershipGroup, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!info->DisclosureTriangle3->isChecked());
        QCOMPARE(info->height(), open - 89);
        QCOMPARE(info->DisclosureTriangle4->y(), permissionsTop - 89);
        QVERIFY(info->ED_Owner->isHidden() && info->PB_Ownership->isHidden());
        QTest::mousePress(info->ST_OwnershipGroup, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(info->height(), open);
        QVERIFY(info->ED_Owner->isVisible());

        info->DisclosureTriangle1->click();
        QVERIFY(info->ST_Kind->isHidden());
        QCOMPARE(info->Separator1->y(), info->DisclosureTriangle1->y() + 18 + 5);
        for (QAbstractButton* triangle : {info->DisclosureTriangle2, info->DisclosureTriangle3, info->DisclosureTriangle4})
            triangle->click();
        QCOMPARE(info->height(), 155);
        for (int i = 0; i < 9; ++i)
            QVERIFY(info->CK_Perm(i)->isHidden());
    }

    // The three forms of the permissions keep in step; Apply sends what the boxes show.
    void permissionEditor()
    {
        Dlg_Info* info = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(info);
        QLineEdit* octal = info->ED_Octal;
        // What is typed replaces the whole field in one edit.
        auto retype = [&](const QString& text) {
            octal->setFocus();
            octal->selectAll();
            if (text.isEmpty())
                QTest::keyClick(octal, Qt::Key_Backspace);
            else
                QTest::keyClicks(octal, text);
        };

        retype(QString());
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("---------"));
        QTest::keyClicks(octal, QStringLiteral("7"));
        QCOMPARE(octal->text(), QStringLiteral("7"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rwx------"));
        // Typing on is not overwritten by the boxes' digits.
        QTest::keyClicks(octal, QStringLiteral("0"));
        QCOMPARE(octal->text(), QStringLiteral("70"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rwx------"));

        retype(QStringLiteral("x5"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("---r-x---"));
        retype(QStringLiteral("75"));
        QTest::keyClicks(octal, QStringLiteral("5"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rwxr-xr-x"));
        retype(QStringLiteral("8"));
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rwx------"));

        // A box click writes the three digits, the caret staying where it was.
        retype(QStringLiteral("7"));
        info->CK_Perm(3)->click();
        QCOMPARE(octal->text(), QStringLiteral("740"));
        QCOMPARE(octal->cursorPosition(), 1);
        QCOMPARE(info->ST_Perm->text(), QStringLiteral("rwxr-----"));

        // Return in the field presses nothing; Apply sends what the boxes show.
        retype(QStringLiteral("7"));
        QTest::keyClick(octal, Qt::Key_Return);
        QVERIFY(Server->Settle(Window->CurrentConnection()));
        QVERIFY(Changes.isEmpty());
        info->PB_Permissions->click();
        QVERIFY(WaitFor([&] { return !Changes.isEmpty() && IsIdle(Window); }));
        QCOMPARE(Changes, QStringList {QStringLiteral("SITE CHMOD 700 -> /old.txt")});

        // "8" on 700 keeps the owner's boxes: 700 again. An empty field gives no mode: a beep.
        retype(QStringLiteral("8"));
        info->PB_Permissions->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes.last(), QStringLiteral("SITE CHMOD 700 -> /old.txt"));
        retype(QString());
        Recorded.Beeps.clear();
        info->PB_Permissions->click();
        QVERIFY(Server->Settle(Window->CurrentConnection()));
        QCOMPARE(Changes.size(), 2);
        QCOMPARE(Recorded.Beeps.size(), 1);
    }

    // Owner, group and rename name the entry in its own folder, though the main window shows
    // another one by then; several rows act on the rows of the opening.
    void commandsNameTheEntrysFolder()
    {
        const QStringList rootRows = RemoteRowNames(Window);
        QVERIFY(ShowFolder(QStringLiteral("/docs")));
        Dlg_Info* info = GetInfo({QStringLiteral("a.bin")});
        QVERIFY(info);
        QVERIFY(ShowFolder(QStringLiteral("/")));

        info->ED_Owner->setText(QStringLiteral(" bob "));
        info->ED_Group->setText(QStringLiteral("wheel"));
        info->PB_Ownership->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes, (QStringList {QStringLiteral("SITE CHOWN bob -> /docs/a.bin"),
                                        QStringLiteral("SITE CHGRP wheel -> /docs/a.bin")}));

        // Rename: unchanged sends nothing, no name beeps, a new one goes by full paths; the
        // entry takes the bare name.
        Changes.clear();
        info->PB_FileRename->click();
        info->ED_FileName->clear();
        info->PB_FileRename->click();
        QVERIFY(Server->Settle(Window->CurrentConnection()));
        QVERIFY(Changes.isEmpty());
        QCOMPARE(Recorded.Beeps.size(), 1);
        info->ED_FileName->setText(QStringLiteral("c.bin"));
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes, (QStringList {QStringLiteral("RNFR /docs/a.bin -> /docs/a.bin"),
                                        QStringLiteral("RNTO /docs/c.bin -> /docs/c.bin")}));
        QCOMPARE(info->SelectedItem->Name, QStringLiteral("c.bin"));
        // Title and header name it as it is called now.
        QCOMPARE(info->windowTitle(), QStringLiteral("c.bin Info"));
        QCOMPARE(info->ST_FileName->text(), QStringLiteral("c.bin"));
        QCOMPARE(info->ED_FileName->text(), QStringLiteral("c.bin"));
        QVERIFY(SaveScreenshot(info, QStringLiteral("getinfo_after_rename")));
        QCOMPARE(RemoteRowNames(Window), rootRows);
        // A change of letter case alone is a change.
        Changes.clear();
        info->ED_FileName->setText(QStringLiteral("C.bin"));
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes.last(), QStringLiteral("RNTO /docs/C.bin -> /docs/C.bin"));
        QCOMPARE(info->windowTitle(), QStringLiteral("C.bin Info"));
        QCOMPARE(info->ST_FileName->text(), QStringLiteral("C.bin"));

        // Several rows: each of the rows it was opened for, whatever is selected now.
        Dlg_Info* several = GetInfo({QStringLiteral("old.txt"), QStringLiteral("run.sh")});
        QVERIFY(several);
        SelectRemoteRows(Window, {QStringLiteral("other.txt")});
        Changes.clear();
        several->ED_Octal->setText(QStringLiteral("600"));
        several->PB_Permissions->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes, (QStringList {QStringLiteral("SITE CHMOD 600 -> /old.txt"), QStringLiteral("SITE CHMOD 600 -> /run.sh")}));
    }

    // Two windows count at once: each gets its own total, the row of the one-folder window its
    // size too; the second count waits for the first.
    void twoWindowsCountAtOnce()
    {
        Dlg_Info* docs = GetInfo({QStringLiteral("docs")});
        Dlg_Info* two = GetInfo({QStringLiteral("other.txt"), QStringLiteral("pics")});
        QVERIFY(docs && two);
        HeldFolder = QStringLiteral("/docs/sub");
        ClickLink(docs);
        QVERIFY(docs->ProgressWheel_Size->isVisible());
        QVERIFY(docs->ST_Size->text().isEmpty());
        QVERIFY(WaitFor([&] { return bool(HeldListing); }));
        QCOMPARE(Window->Status_CurrentProcess, qint64(15));
        // Pressing while it counts does nothing: the label is no link.
        ClickLink(docs);
        ClickLink(two);
        QVERIFY(two->ProgressWheel_Size->isVisible());
        // Whatever the window sent has reached the server by now (the count holds it busy).
        QVERIFY(Server->ReceiveAll(*Window->CurrentConnection()));
        QVERIFY(!Entered(Server->Commands, QStringLiteral("pics")));
        Release();
        QVERIFY(WaitFor([&] { return IsIdle(Window) && !two->ST_Size->text().isEmpty(); }));
        // 2,048 + 512 bytes below docs; 10 + 5,000 for the two rows.
        QCOMPARE(docs->ST_Size->text(), QStringLiteral("3 KB"));
        QCOMPARE(two->ST_Size->text(), QStringLiteral("5 KB"));
        QVERIFY(docs->ProgressWheel_Size->isHidden() && two->ProgressWheel_Size->isHidden());
        QCOMPARE(TextColour(two->ST_Size), QColor(Qt::black));
        QVERIFY(!two->ST_Size->font().underline());
        QCOMPARE(RowSizes(Window).at(RemoteRowOf(Window, QStringLiteral("docs"))), QStringLiteral("3 KB"));
        QCOMPARE(RowSizes(Window).at(RemoteRowOf(Window, QStringLiteral("pics"))), QStringLiteral("--"));
        QVERIFY(Recorded.Beeps.isEmpty());
    }

    // Abort in a Get Info window stops the main window's count and the one waiting: both offer
    // their link again. It is enabled exactly while the main window's Abort button is.
    void abortFromGetInfo()
    {
        Dlg_Info* docs = GetInfo({QStringLiteral("docs")});
        Dlg_Info* pics = GetInfo({QStringLiteral("pics")});
        QVERIFY(docs && pics);
        QCOMPARE(docs->TransferAbortMenu->shortcut(), Window->MenuBar->Item(QStringLiteral("TransferAbortMenu"))->shortcut());
        QVERIFY(!docs->TransferAbortMenu->isEnabled());
        HeldFolder = QStringLiteral("/docs/sub");
        ClickLink(docs);
        ClickLink(pics);
        QVERIFY(WaitFor([&] { return bool(HeldListing); }));
        QVERIFY(Window->ToolbarMain->AbortButton->isEnabled());
        QVERIFY(docs->TransferAbortMenu->isEnabled() && pics->TransferAbortMenu->isEnabled());
        pics->TransferAbortMenu->trigger();
        Release();
        QVERIFY(WaitFor([&] { return IsIdle(Window) && pics->ST_Size->text() == QLatin1String("Calculate"); }));
        QCOMPARE(docs->ST_Size->text(), QStringLiteral("Calculate"));
        QVERIFY(docs->ST_Size->font().underline());
        QVERIFY(docs->ProgressWheel_Size->isHidden() && pics->ProgressWheel_Size->isHidden());
        QVERIFY(!docs->TransferAbortMenu->isEnabled());
        QVERIFY(!Entered(Server->Commands, QStringLiteral("pics")));
        QCOMPARE(Window->StatusText(), QStringLiteral("The folder size calculation has been cancelled."));
    }

    // While the main window works on something else every command beeps and sends nothing; the
    // size link stays a link.
    void refusedWhileBusy()
    {
        Dlg_Info* docs = GetInfo({QStringLiteral("docs")});
        QVERIFY(docs);
        HeldFolder = QStringLiteral("/pics");
        Window->Server_ChangeDirectory(QStringLiteral("/pics"), true);
        QVERIFY(WaitFor([&] { return bool(HeldListing); }));
        QVERIFY(!Window->Status_Idle);
        const qsizetype before = Server->Commands.size();
        ClickLink(docs);
        QCOMPARE(docs->ST_Size->text(), QStringLiteral("Calculate"));
        QVERIFY(docs->ProgressWheel_Size->isHidden());
        docs->ED_Octal->setText(QStringLiteral("700"));
        docs->PB_Permissions->click();
        docs->PB_Ownership->click();
        docs->ED_FileName->setText(QStringLiteral("papers"));
        docs->PB_FileRename->click();
        QCOMPARE(Recorded.Beeps.size(), 4);
        Release();
        QVERIFY(WaitUntilIdle(Window));
        QVERIFY(Server->Settle(Window->CurrentConnection()));
        QCOMPARE(Server->Commands.mid(before).filter(QRegularExpression(QStringLiteral("^(SITE|RNFR)"))), QStringList());
        QVERIFY(!Entered(Server->Commands.mid(before), QStringLiteral("docs")));
    }

    // Get Info acts for the account it was opened on: once the main window has left it for
    // another account whose server has the same folders, every command sends nothing there and
    // says why; back on the first account, its commands act again.
    void commandsKeepToTheirAccount()
    {
        FakeFtpServer second;
        QStringList secondChanges;
        Script(second, &secondChanges);
        LaunchSetup setup;
        setup.Accounts = {LocalAccount(QStringLiteral("Fake"), Server->Port()),
                          LocalAccount(QStringLiteral("Second"), second.Port())};
        StartApplication(setup);
        Recorded.Record();
        Window = FirstWindow();
        QVERIFY(Window && QTest::qWaitForWindowExposed(Window));
        auto openSession = [&](const QString& account, const FakeFtpServer& server) {
            Window->Server_Disconnect(false);
            return WaitFor([&] { return IsIdle(Window) && Window->PagePanel1->currentIndex() == 0; })
                && DoubleClickServer(Window, account)
                && WaitFor([&] {
                       return IsIdle(Window) && server.IsControlConnected() && Window->LB_Files->model()->rowCount() == 7;
                   });
        };
        QVERIFY(openSession(QStringLiteral("Fake"), *Server));
        Dlg_Info* info = GetInfo({QStringLiteral("docs")});
        QVERIFY(info);
        QVERIFY(openSession(QStringLiteral("Second"), second));
        QVERIFY(second.Settle(Window->CurrentConnection()));
        const qsizetype before = second.Commands.size();

        const QString why = QStringLiteral("Nothing was sent because its main window is no longer connected to the "
                                           "server this information comes from.");
        const QList<std::pair<QString, std::function<void()>>> commands {
            {QStringLiteral("rename"), [&] {
                 info->ED_FileName->setText(QStringLiteral("papers"));
                 info->PB_FileRename->click();
             }},
            {QStringLiteral("owner and group"), [&] {
                 info->ED_Owner->setText(QStringLiteral("bob"));
                 info->PB_Ownership->click();
             }},
            {QStringLiteral("permissions"), [&] {
                 info->ED_Octal->setText(QStringLiteral("700"));
                 info->PB_Permissions->click();
             }},
            {QStringLiteral("folder size"), [&] { ClickLink(info); }},
        };
        for (const auto& [name, command] : commands) {
            Alerts().Shown.clear();
            command();
            QVERIFY2(Alerts().Shown.size() == 1, qPrintable(name));
            QCOMPARE(Alerts().Shown.first().Message, why);
            QCOMPARE(Alerts().Shown.first().Parent, static_cast<QWidget*>(info));
        }
        QCOMPARE(info->ST_Size->text(), QStringLiteral("Calculate"));
        QVERIFY(info->ProgressWheel_Size->isHidden());
        QVERIFY(SaveScreenshot(info, QStringLiteral("getinfo_other_account")));
        QVERIFY(second.ReceiveAll(*Window->CurrentConnection()));
        QCOMPARE(second.Commands.mid(before), QStringList());
        QVERIFY(secondChanges.isEmpty());
        QVERIFY(IsIdle(Window));

        QVERIFY(openSession(QStringLiteral("Fake"), *Server));
        Alerts().Shown.clear();
        Changes.clear();
        info->PB_FileRename->click();
        QVERIFY(WaitFor([&] { return Changes.size() == 2 && IsIdle(Window); }));
        QCOMPARE(Changes, (QStringList {QStringLiteral("RNFR /docs -> /docs"), QStringLiteral("RNTO /papers -> /papers")}));
        QVERIFY(Alerts().Shown.isEmpty());
        QVERIFY(secondChanges.isEmpty());
    }

    // Escape and File > Close's keys close the window as its close box does, also while a text
    // field has the focus; its place is kept for the next one.
    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void keysClose()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Dlg_Info* info = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(info);
        info->move(260, 180);
        const QPoint place = info->pos();
        info->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(info));
        info->ED_FileName->setFocus();
        QTest::keyClick(info->ED_FileName, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!info->isVisible());
        QCOMPARE(App().Prefs_GetInfoWindow_Left, qint64(place.x()));
        QCOMPARE(App().Prefs_GetInfoWindow_Top, qint64(place.y()));
        // The main window stays.
        QVERIFY(Window->isVisible());
    }

    // The last window closed gives the next one its place; the main window's close closes its
    // Get Info windows.
    void placeAndClosing()
    {
        Dlg_Info* first = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(first);
        first->move(300, 200);
        const QPoint place = first->pos();
        first->close();
        QCOMPARE(App().Prefs_GetInfoWindow_Left, qint64(place.x()));
        QCOMPARE(App().Prefs_GetInfoWindow_Top, qint64(place.y()));
        QVERIFY(ReadFile(PrefsPath()).contains(QByteArray(QByteArray("GetInfoWindow_Left=\t") + QByteArray::number(place.x()))));
        QTRY_VERIFY(!Window->Dialog_Info.first());
        Dlg_Info* second = GetInfo({QStringLiteral("old.txt")});
        QVERIFY(second);
        QCOMPARE(second->pos(), place);
        QCOMPARE(second->WindowID, qint64(1));
        const QPointer<Dlg_Info> open = second;
        Alerts().Answers = {1};
        Window->close();
        QTRY_VERIFY(!open);
    }
};

QTEST_MAIN(tst_Dlg_Info)
#include "tst_Dlg_Info.moc"
