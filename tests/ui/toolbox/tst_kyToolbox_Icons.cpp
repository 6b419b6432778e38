/*
 * Qt Test cases for the file icon helpers: extension parsing, the icon cache and the platform's
 * own icons. Before each test, init resets CountingService, empties the cache and installs the
 * service, and cleanup removes it again, so Calls counts only the requests of one test that
 * reached the service. The service paints each answer in a hue that moves 37 degrees per call, so
 * two equal pixmaps show that the second came from the cache. Tests that install an empty
 * IconService run against the platform icons and write files only into temporary folders.
 */
#include "util/kyToolbox_Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quobra::kyToolbox;

namespace {

// An icon service that counts its requests and paints each answer in its own colour.
struct CountingService
{
    // Requests that reached the service, which is what tells a cache hit from a miss.
    int Calls = 0;
    // When set, each request is answered with a null pixmap.
    bool GiveNothing = false;
    // Each request as file name, '@' and size, e.g. "notes.txt@16".
    QStringList Asked;

    // The lambda captures this; init resets the service by assignment, which keeps the address the
    // lambda holds.
    IconService Bind()
    {
        return [this](const QFileInfo& item, int size) {
            ++Calls;
            Asked << item.fileName() + QLatin1Char('@') + QString::number(size);
            if (GiveNothing)
                return QPixmap();
            QPixmap pixmap(size, size);
            pixmap.fill(QColor::fromHsv((Calls * 37) % 360, 200, 200));
            return pixmap;
        };
    }
};

// Lists every entry, hidden ones included but not "." and "..", so any stray scratch file shows
// up.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class tst_kyToolbox_Icons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void extension_data();
    void extension();
    void cachedByExtensionAndSize();
    void namesWithoutExtensionAskEveryTime();
    void nothingFromTheServiceIsNotCached();
    void noItemGivesNothing();
    void noScratchFilesAndExportWritesOnlyThePicture();
    void platformIcons();

private:
    // Shared by every test of the object, so folders one test makes are still there for later
    // tests.
    QTemporaryDir Folder;
    CountingService Service;
};

void tst_kyToolbox_Icons::init()
{
    Service = CountingService();
    ClearIconCache();
    SetIconService(Service.Bind());
}

void tst_kyToolbox_Icons::cleanup()
{
    // An empty service makes later requests go to the platform icons.
    SetIconService({});
    ClearIconCache();
}

void tst_kyToolbox_Icons::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Only the piece after the last dot counts, and it is lowercased.
    QTest::newRow("last piece, lowercased") << "Archive.Tar.GZ" << "gz";
    QTest::newRow("dot file") << ".profile" << "profile";
    QTest::newRow("no dot") << "notes" << "";
    // A trailing dot leaves nothing after it, so there is no extension.
    QTest::newRow("ends with a dot") << "file." << "";
    QTest::newRow("plain") << "index.html" << "html";
}

void tst_kyToolbox_Icons::extension()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(File_GetExtension(name), expected);
}

void tst_kyToolbox_Icons::cachedByExtensionAndSize()
{
    const QString dir = Folder.path();
    // "Report.TXT" and "notes.txt" both give "txt" at size 16, so the second is served from the
    // cache without a call.
    const QPixmap first = File_GetIconFromDatabase(dir + "/Report.TXT", 16);
    const QPixmap second = File_GetIconFromDatabase(dir + "/notes.txt", 16);
    QCOMPARE(Service.Calls, 1);
    QCOMPARE(second.toImage(), first.toImage());
    QCOMPARE(first.size(), QSize(16, 16));

    // Same extension at another size is a separate entry and asks again.
    const QPixmap larger = File_GetIconFromDatabase(dir + "/notes.txt", 32);
    QCOMPARE(Service.Calls, 2);
    QCOMPARE(larger.size(), QSize(32, 32));

    // Two packages ending in .app share the first one's icon.
    const QPixmap app1 = File_GetIconFromDatabase(dir + "/One.app", 32);
    const QPixmap app2 = File_GetIconFromDatabase(dir + "/Two.app", 32);
    QCOMPARE(Service.Calls, 3);
    QCOMPARE(app2.toImage(), app1.toImage());

    // A folder with a "." in its name is cached like a file of that extension.
    QVERIFY(QDir(dir).mkdir("my.folder"));
    // "my.folder" exists and "other.folder" does not; both are keyed on "folder", so only the
    // first asks.
    File_GetIconFromDatabase(dir + "/my.folder", 16);
    File_GetIconFromDatabase(dir + "/other.folder", 16);
    QCOMPARE(Service.Calls, 4);
}

void tst_kyToolbox_Icons::namesWithoutExtensionAskEveryTime()
{
    QVERIFY(QDir(Folder.path()).mkdir("Projects"));
    const QString projects = Folder.path() + "/Projects";
    // A folder without a dot has no extension to key on, so asking twice costs two calls.
    File_GetIconFromDatabase(projects, 16);
    File_GetIconFromDatabase(projects, 16);
    File_GetIconFromDatabase(Folder.path() + "/README", 16);
    File_GetIconFromDatabase(Folder.path() + "/file.", 16);
    File_GetIconFromDatabase(Folder.path() + "/other.", 16);
    // "file." and "other." have an extension part of "." alone, which is cached.
    QCOMPARE(Service.Calls, 4);
}

void tst_kyToolbox_Icons::nothingFromTheServiceIsNotCached()
{
    Service.GiveNothing = true;
    // A null answer is not stored, so the next request asks the service again and Calls reaches 2.
    QVERIFY(File_GetIconFromDatabase(Folder.path() + "/a.xyz", 16).isNull());
    Service.GiveNothing = false;
    QVERIFY(!File_GetIconFromDatabase(Folder.path() + "/a.xyz", 16).isNull());
    QCOMPARE(Service.Calls, 2);
}

void tst_kyToolbox_Icons::noItemGivesNothing()
{
    // An empty path returns a null pixmap without asking the service.
    QVERIFY(File_GetIconFromDatabase(QString(), 16).isNull());
    QCOMPARE(Service.Calls, 0);
    File_GetIconFromDatabase(Folder.path() + "/x.txt", 16);
    QCOMPARE(Service.Calls, 1);
}

void tst_kyToolbox_Icons::noScratchFilesAndExportWritesOnlyThePicture()
{
    SetIconService({});
    QTemporaryDir proxy;
    QTemporaryDir items;
    // Requests for items that exist nowhere in these folders must leave both folders empty.
    QVERIFY(!File_GetIconFromDatabase(items.path() + "/index.html", 32, 0, false, proxy.path()).isNull());
    QVERIFY(!File_GetIconFromDatabase(items.path() + "/README", 16, 0, false, proxy.path()).isNull());
    QCOMPARE(FilesIn(proxy.path()), QStringList());
    QCOMPARE(FilesIn(items.path()), QStringList());

    // With the fourth argument true, a picture named after the item with ".png" added is written
    // into the last folder, and nothing else.
    QVERIFY(!File_GetIconFromDatabase(items.path() + "/page.html", 32, 0, true, proxy.path()).isNull());
    QCOMPARE(FilesIn(proxy.path()), QStringList {"page.html.png"});
}

void tst_kyToolbox_Icons::platformIcons()
{
    // The system's own icons: a picture of the size asked for, for files, folders and names
    // that exist nowhere.
    SetIconService({});
    QFile file(Folder.path() + "/real.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing folder, an existing file, a missing file in an existing folder and a path whose
    // folder is missing too.
    const QStringList items {
        Folder.path(), file.fileName(), Folder.path() + "/remote.pdf", QStringLiteral("/nowhere/plain")};
    for (const QString& item : items) {
        const QPixmap icon = File_GetIconFromDatabase(item, 32);
        QVERIFY2(!icon.isNull(), qPrintable(item));
        QCOMPARE(icon.size(), QSize(32, 32));
    }
}

QTEST_MAIN(tst_kyToolbox_Icons)
#include "tst_kyToolbox_Icons.moc"
