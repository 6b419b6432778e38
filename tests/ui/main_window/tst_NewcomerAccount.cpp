// A newcomer's first account: no Accounts file yet, an account for the FTPES test server made
// with the window's own commands, the application quit and started again.
#include "ui/WindowFixture.h"

#include "app/AccountList.h"
#include "app/AccountsFile.h"
#include "ui/controls/OnOffSwitch.h"
#include "ui/dialogs/cPathListBox.h"
#include "ui/main_window/ServerListModel.h"
#include "ui/navbar/cNavBar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeView>

using namespace quobra;
using namespace quobra::test;

namespace {

const QString kFixture = QStringLiteral("vsftpd_ftpes");
const QString kName = QStringLiteral("Test server (FTPES)");
const QString kWebURL = QStringLiteral("https://files.example.org/~test/");

QString Value(const char* key)
{
    return ServerValue(kFixture, QString::fromLatin1(key));
}

// Clicks at x in a row of the favourite folders, scrolled into view first.
void ClickPath(cPathListBox* list, int row, int x)
{
    list->scrollToItem(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(x, list->visualRect(list->model()->index(row, 0)).center().y()));
}

// Adds a favourite folder with the add button and types it.
void AddFolder(cPathListBox* list, const QString& folder)
{
    ClickPath(list, list->topLevelItemCount() - 1, 10);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : list->viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible())
            editor = open;
    }
    QVERIFY(editor);
    QTest::keyClicks(editor, folder);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class tst_NewcomerAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstAccountSurvivesARestart();
};

void tst_NewcomerAccount::firstAccountSurvivesARestart()
{
    const QString host = Value("HOST");
    const QString port = Value("PORT");
    const QString user = Value("USER");
    const QString password = Value("PASSWORD");
    if (host.isEmpty() || port.isEmpty() || user.isEmpty())
        QFAIL("the FTPES test server's values are missing");

    StartApplication();
    Dlg_Main* window = FirstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The file is there from the start, empty and private.
    QVERIFY(QFileInfo::exists(AccountsPath()));
    QCOMPARE(QFileInfo(AccountsPath()).size(), 0);
    QCOMPARE(window->LB_Servers->model()->rowCount(), 0);

    // New Server from the list's bar, the name typed in the prompt.
    Prompts().Answers = {kName};
    Q_EMIT window->NavBar_Servers->HeadingButton();
    QCOMPARE(window->PagePanel1->currentIndex(), 1);
    QCOMPARE(window->ED_Name->text(), kName);

    // The host field has the focus; the rest is typed and chosen as a user does.
    QCOMPARE(window->focusWidget(), window->ED_Site);
    QTest::keyClicks(window->ED_Site, host);
    window->PM_Protocol->setCurrentIndex(window->PM_Protocol->findText(QStringLiteral("FTPES")));
    window->ED_Port->selectAll();
    QTest::keyClicks(window->ED_Port, port);
    window->PM_Security->setCurrentIndex(window->PM_Security->findText(QStringLiteral("\U0001F512TLS 1.2")));
    QTest::keyClicks(window->ED_User, user);
    QTest::keyClicks(window->ED_Password, password);
    AddFolder(window->LB_Paths, QStringLiteral("/upload"));
    AddFolder(window->LB_Paths, QStringLiteral("/incoming"));
    // The start folder: the user picks /upload.
    ClickPath(window->LB_Paths, 0, 60);
    QTest::keyClicks(window->ED_BaseURL, kWebURL);
    window->CS_ShowHiddenFiles->click();
    window->CS_StayConnected->click();
    const QString savedAt = Date::Now().SQLDateTime();
    window->PB_Save->click();
    QCOMPARE(window->PagePanel1->currentIndex(), 0);
    QCOMPARE(window->LB_Servers->model()->rowCount(), 1);

    // The file: one line of 16 fields, in the order and form the format names.
    const QByteArray file = ReadFile(AccountsPath());
    QVERIFY(file.endsWith('\n'));
    const QStringList lines = AccountsFile::Lines(file);
    QCOMPARE(lines.size(), 1);
    const QStringList fields = lines.first().split('\t');
    QCOMPARE(fields.size(), 16);
    QCOMPARE(fields[0], kName);
    QCOMPARE(fields[1], host);
    QCOMPARE(fields[2], port);
    QCOMPARE(fields[3], QStringLiteral("/upload"));
    QCOMPARE(fields[4], QStringLiteral("1"));
    QCOMPARE(fields[5], user);
    QCOMPARE(fields[6], password);
    QCOMPARE(fields[7], kWebURL);
    QCOMPARE(fields[8], QStringLiteral("1"));
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(fields[9].toLatin1())), QStringLiteral("/incoming\t/upload"));
    QVERIFY(fields[10].left(16) >= savedAt.left(16) && fields[10] <= Date::Now().SQLDateTime());
    QCOMPARE(fields[10].size(), 19);
    QCOMPARE(fields[11], QStringLiteral("1"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}[A-Z0-9]{10}$")).match(fields[12]).hasMatch());
    QCOMPARE(fields[13], QStringLiteral("5"));
    QCOMPARE(fields[14], QStringLiteral("1"));
    QCOMPARE(fields[15], QStringLiteral("0"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QCOMPARE(QFileInfo(AccountsPath()).permissions() & 0x7777, ownerOnly);
    QVERIFY(SaveScreenshot(window, QStringLiteral("newcomer-server-list")));

    // Quit, start again: the account is listed with every field as entered.
    RelaunchApplication();
    window = FirstWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->LB_Servers->model()->rowCount(), 1);
    QCOMPARE(window->LB_Servers->model()->index(0, 0).data().toString(), kName);
    QCOMPARE(window->LB_Servers->model()->index(0, 1).data().toString(), QStringLiteral("/upload"));
    QVERIFY(window->LB_Servers->model()->index(0, 2).data().toString().startsWith(QStringLiteral("Today, ")));
    const FTP_ServerPtr account = App().Accounts().At(0);
    QCOMPARE(account->Name, kName);
    QCOMPARE(account->Address, host);
    QCOMPARE(account->Port, port.toLongLong());
    QCOMPARE(account->Protocol, 1);
    QCOMPARE(account->SelectedSecurity, 5);
    QVERIFY(account->TransferMode);
    QCOMPARE(account->UserID, user);
    QCOMPARE(account->Password, password);
    QCOMPARE(account->LoginUsing, 0);
    QCOMPARE(account->Paths, (QStringList {"/incoming", "/upload"}));
    QCOMPARE(account->InitialPath, QStringLiteral("/upload"));
    QCOMPARE(account->BaseURL, kWebURL);
    QVERIFY(account->HiddenFilesVisible);
    QVERIFY(account->StayConnected);
    QCOMPARE(account->UniqueID, fields[12]);
    QCOMPARE(account->LastModified->SQLDateTime(), fields[10]);

    // The settings page shows it as it was entered.
    window->Server_Edit(0);
    QCOMPARE(window->ED_Name->text(), kName);
    QCOMPARE(window->ED_Site->text(), host);
    QCOMPARE(window->ED_Port->text(), port);
    QCOMPARE(window->PM_Protocol->currentText(), QStringLiteral("FTPES"));
    QCOMPARE(window->PM_Security->currentText(), QStringLiteral("\U0001F512TLS 1.2"));
    QVERIFY(window->CS_PassiveMode->Value());
    QCOMPARE(window->PM_Login->currentText(), QStringLiteral("Password"));
    QCOMPARE(window->ED_User->text(), user);
    QCOMPARE(window->ED_Password->text(), password);
    QCOMPARE(window->LB_Paths->Paths(), (QStringList {"/incoming", "/upload"}));
    QCOMPARE(window->ED_BaseURL->text(), kWebURL);
    QVERIFY(window->CS_ShowHiddenFiles->Value());
    QVERIFY(window->CS_StayConnected->Value());
    QVERIFY(SaveScreenshot(window, QStringLiteral("newcomer-server-settings")));
    // Saving it again untouched writes the same line.
    window->PB_Save->click();
    QCOMPARE(ReadFile(AccountsPath()), file);
}

QUOBRA_SHELL_TEST_MAIN(tst_NewcomerAccount)
#include "tst_NewcomerAccount.moc"
