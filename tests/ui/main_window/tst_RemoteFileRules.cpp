// The remote file commands' decisions as tables: web addresses of entries, the server folder of
// an SFTP location, and the move-or-copy question's wording.
#include "ui/main_window/RemoteFileRules.h"

#include <QTest>

using namespace quobra;
using namespace quobra::RemoteFileRules;

// Each check reads a table of rows, and the function it tests is called once per row, so a new
// case is one more row in the matching _data method.
class tst_RemoteFileRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void webAddress_data();
    void webAddress();
    void sftpServerFolder_data();
    void sftpServerFolder();
    void moveQuestion_data();
    void moveQuestion();
};

// The last column is the expected result; the others are handed to WebAddress in column order.
void tst_RemoteFileRules::webAddress_data()
{
    QTest::addColumn<QString>("baseURL");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("address");

    const QString base = QStringLiteral("https://www.example.com/~user");
    // A trailing "/" on the base address is not doubled: this row and the next expect the same
    // result.
    QTest::newRow("base with slash, below the home folder")
        << base + "/" << "/home/user/www" << "index.html" << "/home/user" << "" << base + "/www/index.html";
    QTest::newRow("base without slash, the same address")
        << base << "/home/user/www" << "index.html" << "/home/user" << "" << base + "/www/index.html";
    QTest::newRow("in the home folder itself") << base + "/" << "/home/user" << "index.html" << "/home/user" << ""
                                               << base + "/index.html";
    // With no home folder, the whole location is appended to the base address.
    QTest::newRow("home folder is the root") << base + "/" << "/www" << "index.html" << "" << ""
                                             << base + "/www/index.html";
    // A location outside the home folder keeps its full path after the base address.
    QTest::newRow("outside the home folder") << base << "/srv/data" << "report.pdf" << "/home/user" << ""
                                             << base + "/srv/data/report.pdf";
    // The home folder counts only at a "/" border: /home/ann does not hold /home/anna.
    QTest::newRow("a longer folder name is not the home folder")
        << base + "/" << "/home/anna/www" << "a.html" << "/home/ann" << "" << base + "/home/anna/www/a.html";
    QTest::newRow("the home folder's name inside another path")
        << base << "/srv/home/user/www" << "a.html" << "/home/user" << "" << base + "/srv/home/user/www/a.html";
    // Without a base address, the result is the path below the home folder, still starting with
    // "/".
    QTest::newRow("no web address: the path below the home folder")
        << "" << "/home/user/www" << "index.html" << "/home/user" << "" << "/www/index.html";
    QTest::newRow("no web address, in the home folder") << "" << "/home/user" << "index.html" << "/home/user" << ""
                                                         << "/index.html";
    // A root location with no home folder gives one "/" between the base and the name, not two.
    QTest::newRow("listed at the root") << base << "/" << "a.html" << "" << "" << base + "/a.html";
    // A home folder of "/" takes nothing off, so it acts like an empty one.
    QTest::newRow("the root given as home") << base << "/www" << "a.html" << "/" << "" << base + "/www/a.html";
    // A server that shows the start folder under a shorter path reported the part it took off;
    // an entry listed under that part is addressed without it, one "/" kept.
    QTest::newRow("the removed part taken off")
        << base << "/home/u/www" << "index.html" << "" << "home/u" << base + "/www/index.html";
}

// The row's columns are passed on unchanged, and one comparison decides the row.
void tst_RemoteFileRules::webAddress()
{
    QFETCH(QString, baseURL);
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(QString, home);
    QFETCH(QString, removed);
    QFETCH(QString, address);
    QCOMPARE(WebAddress(baseURL, location, name, home, removed), address);
}

// A location is a host and then a folder path; the expected folder is the part from the first "/",
// without a trailing "/".
void tst_RemoteFileRules::sftpServerFolder_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder") << "sftp.example.com/var/www/" << "/var/www";
    // A host with a trailing "/", or with no "/" at all, both give the root.
    QTest::newRow("root") << "sftp.example.com/" << "/";
    QTest::newRow("host alone") << "sftp.example.com" << "/";
    // "~" is kept as written.
    QTest::newRow("home folder") << "h/~/www/" << "/~/www";
}

void tst_RemoteFileRules::sftpServerFolder()
{
    QFETCH(QString, location);
    QFETCH(QString, folder);
    QCOMPARE(SFTP_ServerFolder(location), folder);
}

// The label column is both the expected MoveTargetLabel result and the input to MoveQuestion.
void tst_RemoteFileRules::moveQuestion_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("question");

    // A target inside the current folder is labelled by its path below it.
    QTest::newRow("one item into a sub-folder")
        << QStringList {"a.txt"} << "/home/u/docs" << "/home/u" << "docs"
        << "Are you sure you want to move or copy 'a.txt' to 'docs'?";
    // With more than one name the question says "the selected items", so the order of names does
    // not matter.
    QTest::newRow("three items into a sub-folder")
        << QStringList {"c.txt", "b.txt", "a.txt"} << "/home/u/docs" << "/home/u" << "docs"
        << "Are you sure you want to move or copy the selected items to 'docs'?";
    // A target that is not below the current folder, such as its parent, is labelled by its whole
    // path.
    QTest::newRow("onto the parent: the whole path") << QStringList {"a.txt"} << "/home" << "/home/u" << "/home"
                                                     << "Are you sure you want to move or copy 'a.txt' to '/home'?";
    // From the root, the label has no leading "/".
    QTest::newRow("from the root") << QStringList {"a.txt"} << "/docs" << "/" << "docs"
                                   << "Are you sure you want to move or copy 'a.txt' to 'docs'?";
    QTest::newRow("deeper below") << QStringList {"a.txt", "b"} << "/home/u/docs/2024" << "/home/u" << "docs/2024"
                                  << "Are you sure you want to move or copy the selected items to 'docs/2024'?";
    // Only at a "/" border: /home/user is not inside /home/u.
    QTest::newRow("a folder that only begins like the current one")
        << QStringList {"a.txt"} << "/home/user/docs" << "/home/u" << "/home/user/docs"
        << "Are you sure you want to move or copy 'a.txt' to '/home/user/docs'?";
    // Folders are compared with letter case, so "/Home" is not below "/home".
    QTest::newRow("letter case counts") << QStringList {"a.txt"} << "/Home/u/docs" << "/home/u" << "/Home/u/docs"
                                        << "Are you sure you want to move or copy 'a.txt' to '/Home/u/docs'?";
    // A name holding a placeholder stays as it is.
    QTest::newRow("placeholder in a name") << QStringList {"50%2.txt"} << "/d/x" << "/d" << "x"
                                           << "Are you sure you want to move or copy '50%2.txt' to 'x'?";
}

// The label is checked first, so a wrong label fails here before the question built from it is
// compared.
void tst_RemoteFileRules::moveQuestion()
{
    QFETCH(QStringList, names);
    QFETCH(QString, target);
    QFETCH(QString, current);
    QFETCH(QString, label);
    QFETCH(QString, question);
    QCOMPARE(MoveTargetLabel(target, current), label);
    QCOMPARE(MoveQuestion(names, label), question);
}

// The runner starts without a graphical application, since no row opens a window.
QTEST_GUILESS_MAIN(tst_RemoteFileRules)
#include "tst_RemoteFileRules.moc"
