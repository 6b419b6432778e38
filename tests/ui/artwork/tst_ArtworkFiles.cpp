/*
 * Checks the icons and pictures from ArtworkFiles. Each icon carries 16 and 32 pixel sizes and is
 * mostly opaque. File icons are shared by their last extension regardless of letter case, and
 * unknown or missing extensions share the plain page. The folder, alias and file-kind pictures are
 * told apart by their pixels at chosen points.
 */
#include "ui/artwork/ArtworkFiles.h"

#include <QTest>

using namespace quobra;

namespace {

// Share of the picture's pixels that are not transparent.
double Coverage(const QImage& image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    // Opaque pixels divided by all pixels: for example, 77 covered pixels out of 256 at 16 x 16
    // give about 0.30.
    return double(covered) / (image.width() * image.height());
}

} // namespace

class tst_ArtworkFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconsHoldBothSizes();
    void filesShareIconsByExtension_data();
    void filesShareIconsByExtension();
    void kindsLookApart();
};

void tst_ArtworkFiles::iconsHoldBothSizes()
{
    for (const QIcon& icon : {ArtworkFiles::Folder(), ArtworkFiles::Alias(), ArtworkFiles::File("a.txt"), ArtworkFiles::File("x")}) {
        QCOMPARE(icon.availableSizes(), (QList<QSize> {QSize(16, 16), QSize(32, 32)}));
        // A 16-pixel rendering must be more than 30% covered, which rules out an empty or nearly
        // blank icon.
        QVERIFY(Coverage(icon.pixmap(16).toImage()) > 0.3);
    }
}

void tst_ArtworkFiles::filesShareIconsByExtension_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("letter case") << "Photo.JPG" << "x.jpg" << true;
    QTest::newRow("last extension counts") << "a.tar.gz" << "b.gz" << true;
    QTest::newRow("different kinds") << "a.jpg" << "a.mp3" << false;
    QTest::newRow("same kind, other extension") << "a.png" << "a.jpg" << false;
    QTest::newRow("unknown extensions share the plain page") << "a.qqq1" << "b.qqq2" << true;
    QTest::newRow("no extension is the plain page") << "README" << "b.qqq3" << true;
    // A name ending in a dot counts as having no extension, so it gets the plain page.
    QTest::newRow("a name ending in a dot") << "name." << "README" << true;
}

void tst_ArtworkFiles::filesShareIconsByExtension()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Equal cache keys mean both names received the same kept icon, not merely two icons that look
    // alike.
    QCOMPARE(ArtworkFiles::File(a).cacheKey() == ArtworkFiles::File(b).cacheKey(), same);
    // Asking again gives the kept icon.
    QCOMPARE(ArtworkFiles::File(a).cacheKey(), ArtworkFiles::File(a).cacheKey());
}

void tst_ArtworkFiles::kindsLookApart()
{
    const QImage folder = ArtworkFiles::FolderPicture(32);
    const QImage alias = ArtworkFiles::AliasPicture(32);
    QCOMPARE(folder.size(), QSize(32, 32));
    // The alias is the folder with a badge at its lower left; the rest is the same.
    QVERIFY(folder.pixel(4, 26) != alias.pixel(4, 26));
    QCOMPARE(folder.pixel(26, 20), alias.pixel(26, 20));
    // A known kind gets a coloured band across the lower page that the plain page has not.
    auto coloured = [](const QImage& image) {
        int count = 0;
        // Samples 20 pixels along row 20, from x 6 through 25: a known kind needs more than 15 of
        // them strongly saturated, while the plain page has none.
        for (int x = 6; x < 26; ++x)
            count += image.pixelColor(x, 20).saturation() > 100 ? 1 : 0;
        return count;
    };
    QVERIFY(coloured(ArtworkFiles::FilePicture("a.jpg", 32)) > 15);
    QCOMPARE(coloured(ArtworkFiles::FilePicture("a", 32)), 0);
}

QTEST_MAIN(tst_ArtworkFiles)
#include "tst_ArtworkFiles.moc"
