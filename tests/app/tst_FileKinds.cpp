/*
 * Checks how Main sorts file names into pictures and text files by extension, and that an empty
 * name is logged. Each row resets the app and its preferences, then replaces the comma-separated
 * text extension list if the row asks for it. It then calls File_IsaPicture and File_IsaTextFile
 * on one name.
 */
#include "app/Main.h"
#include "app/PrefsFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quobra;

class tst_FileKinds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void kinds_data();
    void kinds();
    void absentFileIsLogged();
};

void tst_FileKinds::init()
{
    // Fresh app state for each row, so a list changed by one row cannot leak into the next.
    ResetAppForTesting();
}

void tst_FileKinds::kinds_data()
{
    QTest::addColumn<QString>("file");
    // Empty: the default list.
    QTest::addColumn<QString>("textList");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("text");

    // Only the text after the last dot of the name part counts, in any letter case. A name with no
    // dot counts as text, while a trailing dot gives an empty extension that matches nothing.
    QTest::newRow("no extension is text") << "README" << "" << false << true;
    QTest::newRow("trailing dot is neither") << "notes." << "" << false << false;
    QTest::newRow("picture in another case") << "photo.Jpeg" << "" << true << false;
    QTest::newRow("upper-case picture") << "PHOTO.JPG" << "" << true << false;
    QTest::newRow("upper-case text") << "INDEX.PHP" << "" << false << true;
    QTest::newRow("only the last extension counts") << "index.php.bak" << "" << false << false;
    QTest::newRow("dot file takes the rest as extension") << ".htaccess" << "" << false << true;
    QTest::newRow("svg is text, not a picture") << "image.svg" << "" << false << true;
    QTest::newRow("one-letter entry") << "parser.y" << "" << false << true;
    QTest::newRow("no partial entry match") << "archive.tx" << "" << false << false;
    // The first and last entries of the default list, so matching is shown to reach both ends of
    // it.
    QTest::newRow("first entry") << "a.ajx" << "" << false << true;
    QTest::newRow("last entry") << "a.y" << "" << false << true;
    QTest::newRow("comma inside the extension") << "odd.jpg,jpeg" << "" << true << false;
    QTest::newRow("only the name counts, not the folder") << "/srv/site.d/README" << "" << false << true;
    QTest::newRow("picture in a path") << "/home/ann/Pictures/a.b/c.png" << "" << true << false;
    // A lone comma stands for an empty list, and then only names without a dot are text.
    QTest::newRow("empty list: only names without a dot")
        << "notes.txt" << "," << false << false;
    QTest::newRow("empty list, no dot") << "Makefile" << "," << false << true;
    // Entries are compared as they stand, so " txt" with its blank never equals txt.
    QTest::newRow("entry with a blank never matches") << "a.txt" << "php, txt" << false << false;
    QTest::newRow("user list") << "a.md" << "php,md" << false << true;
}

void tst_FileKinds::kinds()
{
    QFETCH(QString, file);
    QFETCH(QString, textList);
    QFETCH(bool, picture);
    QFETCH(bool, text);

    Main& app = App();
    PrefsFile::ResetDefaults(app);
    // The textList column: empty keeps the defaults, a lone comma clears the list, and anything
    // else replaces it.
    if (textList == u",")
        app.Prefs_TextFile_Ext.clear();
    else if (!textList.isEmpty())
        app.Prefs_TextFile_Ext = textList;
    QCOMPARE(app.File_IsaPicture(file), picture);
    QCOMPARE(app.File_IsaTextFile(file), text);
}

void tst_FileKinds::absentFileIsLogged()
{
    QTemporaryDir logs;
    Main& app = App();
    PrefsFile::ResetDefaults(app);
    // Logs go to a fresh folder, so the single file found there must hold both entries.
    app.Folder_ErrorLogs = logs.path();
    // An empty name counts as absent: both checks answer false, and each writes its own line to
    // the log.
    QVERIFY(!app.File_IsaTextFile(QString()));
    QVERIFY(!app.File_IsaPicture(QString()));
    QDir dir(logs.path());
    const QStringList files = dir.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile log(dir.filePath(files.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral(" [Main] File_IsaTextFile (method) - Nil Object Exception\n")));
    QVERIFY(text.contains(QStringLiteral(" [Main] File_IsaPicture (method) - Nil Object Exception\n")));
}

QTEST_GUILESS_MAIN(tst_FileKinds)
#include "tst_FileKinds.moc"
