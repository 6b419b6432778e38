/*
 * Draws file-list pictures on a 16-unit grid, scaled to the pixel size asked for: a folder, the
 * folder with a link badge, and a page whose look depends on the file name's extension.
 * FilePicture maps the extension through a table of known extensions to a category, and the
 * category to a look (a coloured band, text lines or both). It then draws the page, printing the
 * extension's first four letters in the band when the picture is large enough. The icon functions
 * wrap a 16 and a 32 pixel picture in a QIcon and keep them in function-local statics, so each one
 * is drawn once per run.
 */
#include "ui/artwork/ArtworkFiles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace quobra::ArtworkFiles {

namespace {

// Pictures are drawn on a 16-unit grid and scaled to their size.
constexpr qreal kGrid = 16.0;

enum class Category { Plain, Text, Code, Image, Audio, Video, Archive, Document };

// band is an invalid colour for the plain category, which then draws a page of lines with no band
// and no label.
struct Look
{
    QColor band;
    bool lines;  // a page of text lines
};

Look LookOf(Category category)
{
    switch (category) {
    case Category::Text: return {QColor(0x6B, 0x7B, 0x8C), true};
    case Category::Code: return {QColor(0x2D, 0x7F, 0xD3), true};
    case Category::Image: return {QColor(0x2E, 0xA4, 0x5A), false};
    case Category::Audio: return {QColor(0x8E, 0x4F, 0xB5), false};
    case Category::Video: return {QColor(0xD9, 0x4C, 0x36), false};
    case Category::Archive: return {QColor(0xA8, 0x74, 0x36), false};
    case Category::Document: return {QColor(0xC0, 0x39, 0x2B), true};
    case Category::Plain: break;
    }
    // Category::Plain ends up here: a lined page with an invalid colour, meaning no band.
    return {QColor(), true};
}

const QHash<QString, Category>& KnownExtensions()
{
    // Built once from the space-separated lists. QHash::insert replaces an existing value, so an
    // extension listed in two groups would keep the later group.
    static const QHash<QString, Category> known = [] {
        QHash<QString, Category> k;
        const struct { Category category; const char* extensions; } groups[] = {
            {Category::Text, "txt md log csv tsv ini cfg conf rtf nfo"},
            {Category::Code, "html htm xhtml css scss js mjs ts json xml php py rb pl pm c cc cpp cxx h hpp java "
                             "go rs swift sh bash zsh sql yml yaml toml lua asp aspx jsp vue"},
            {Category::Image, "png jpg jpeg gif bmp tif tiff svg webp ico heic psd"},
            {Category::Audio, "mp3 wav aif aiff flac ogg oga m4a aac wma mid midi"},
            {Category::Video, "mp4 m4v mov avi mkv webm mpg mpeg wmv flv 3gp"},
            {Category::Archive, "zip gz tgz tar bz2 xz 7z rar dmg iso deb rpm jar"},
            {Category::Document, "pdf doc docx odt xls xlsx ods ppt pptx odp pages key numbers epub"},
        };
        for (const auto& group : groups) {
            for (const QString& extension : QString::fromLatin1(group.extensions).split(QLatin1Char(' ')))
                k.insert(extension, group.category);
        }
        return k;
    }();
    return known;
}

QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Prepare(QPainter& painter, int size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // One grid unit becomes size / 16 pixels, for example 2 pixels at size 32.
    painter.scale(size / kGrid, size / kGrid);
}

// One device pixel in grid units, so outlines stay one pixel wide at every size.
qreal Hairline(int size)
{
    // At size 16 this is 1 unit, and at size 32 it is 0.5. Coordinates are inset by half of it, so
    // a stroke along the outer edge covers whole pixels inside the canvas.
    return kGrid / size;
}

void DrawFolder(QPainter& painter, int size)
{
    const qreal px = Hairline(size);
    const QColor outline(0x2F, 0x6F, 0xB3);
    painter.setPen(QPen(outline, px));

    // The back with its tab.
    QPainterPath back;
    // Insets of px / 2 keep the one-pixel outline inside the area from 1 to 15 across and 3 to 14
    // down.
    back.moveTo(1 + px / 2, 3 + px / 2);
    back.lineTo(6, 3 + px / 2);
    back.lineTo(7.5, 4.5);
    back.lineTo(15 - px / 2, 4.5);
    back.lineTo(15 - px / 2, 14 - px / 2);
    back.lineTo(1 + px / 2, 14 - px / 2);
    back.closeSubpath();
    painter.setBrush(QColor(0x4A, 0x90, 0xD9));
    painter.drawPath(back);

    // The front, a little lighter, with a highlight along its top.
    const QRectF front(1 + px / 2, 6, 14 - px, 8 - px / 2);
    painter.setBrush(QColor(0x79, 0xB7, 0xF4));
    painter.drawRect(front);
    painter.setPen(QPen(QColor(0xB5, 0xD8, 0xFA), px));
    // Drawn one pixel below the front's top edge and one and a half pixels in from each side, so
    // it does not touch the outline.
    painter.drawLine(QPointF(1 + px * 1.5, 6 + px), QPointF(15 - px * 1.5, 6 + px));
}

void DrawLinkBadge(QPainter& painter, int size)
{
    const qreal px = Hairline(size);
    // The badge is 7 units square over the folder's lower left corner, so it has to be drawn after
    // the folder.
    const QRectF badge(0.5, 8.5, 7, 7);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), px));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(badge, 1.2, 1.2);

    // A curved arrow pointing up and to the right.
    QPainterPath arrow;
    arrow.moveTo(2.2, 14.3);
    arrow.cubicTo(2.2, 11.5, 3.5, 10.6, 5.4, 10.6);
    // Never thinner than 1.1 grid units: at size 16 the hairline is 1.0, and at size 32 the arrow
    // is still 1.1 units, which is 2.2 pixels.
    painter.setPen(QPen(Qt::black, qMax(px, 1.1), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    QPainterPath head;
    head.moveTo(6.6, 10.6);
    head.lineTo(4.7, 9.0);
    head.lineTo(4.7, 12.2);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(head);
}

void DrawPage(QPainter& painter, int size, const Look& look, const QString& label)
{
    const qreal px = Hairline(size);
    const qreal left = 2.5 + px / 2;
    const qreal right = 13.5 - px / 2;
    const qreal top = 0.5 + px / 2;
    const qreal bottom = 15.5 - px / 2;
    // Side of the folded corner in grid units; text lines near the top stop short of it.
    const qreal fold = 4;

    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x8A, 0x8A, 0x8A), px));
    painter.setBrush(Qt::white);
    painter.drawPath(page);

    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(0xE2, 0xE2, 0xE2));
    painter.drawPath(corner);

    const bool band = look.band.isValid();
    if (look.lines) {
        painter.setPen(QPen(QColor(0xB4, 0xB4, 0xB4), px));
        // With a band, the lines stop above it at y 8; without one they run down the page. At size
        // 16 (px 1), lines fall at 3.5, 5.5 and 7.5 with a band, and also at 9.5 and 11.5 without
        // one.
        const qreal lastLine = band ? 8 : 13;
        for (qreal y = 3 + px / 2; y <= lastLine; y += 2)
            painter.drawLine(QPointF(4.5, y), QPointF(y < top + fold + 0.5 ? right - fold - 1 : right - 2, y));
    }
    if (!band)
        return;

    // Spans the page between its outlines, from 9.5 to 14 units down.
    const QRectF bandRect(left + px / 2, 9.5, right - left - px, 4.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.band);
    painter.drawRect(bandRect);

    // The extension only where it can be read.
    if (size < 24 || label.isEmpty())
        return;
    // The text is drawn in device pixels. The band is mapped through the current scale and the
    // transform is then reset, so the font's pixel size is not scaled a second time; save and
    // restore bring the scale back afterwards.
    painter.save();
    const QTransform toDevice = painter.transform();
    painter.resetTransform();
    const QRectF deviceBand = toDevice.mapRect(bandRect);
    QFont font;
    font.setBold(true);
    // At size 32 the band is 9 pixels high, giving a 6-pixel font; at 48 it is 13.5 high, giving
    // 9. The size never goes below 6.
    font.setPixelSize(qMax(6, int(deviceBand.height() * 0.72)));
    // Shrinks the font one pixel at a time until the label fits the band's width less 2 pixels. At
    // 6 it stops shrinking, even if the label is still too wide.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(label) > deviceBand.width() - 2)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(deviceBand, Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

QString Extension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "archive.tar.gz" gives "gz" and ".bashrc" gives "bashrc". A name with no dot gives an empty
    // string, which is no known extension.
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

// Takes the drawing as a plain function pointer, so the folder and alias drawings, which need no
// argument, can share it through the adapters below.
QIcon IconOf(QImage (*draw)(const QString&, int), const QString& argument)
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(draw(argument, 16)));
    icon.addPixmap(QPixmap::fromImage(draw(argument, 32)));
    return icon;
}

// Adapts FolderPicture to IconOf's signature; the name is ignored.
QImage DrawFolderPicture(const QString&, int size)
{
    return FolderPicture(size);
}

QImage DrawAliasPicture(const QString&, int size)
{
    return AliasPicture(size);
}

} // namespace

QImage FolderPicture(int size)
{
    QImage image = Canvas(size);
    QPainter painter(&image);
    Prepare(painter, size);
    DrawFolder(painter, size);
    return image;
}

QImage AliasPicture(int size)
{
    QImage image = Canvas(size);
    QPainter painter(&image);
    Prepare(painter, size);
    DrawFolder(painter, size);
    DrawLinkBadge(painter, size);
    return image;
}

QImage FilePicture(const QString& fileName, int size)
{
    const QString extension = Extension(fileName);
    const auto known = KnownExtensions().constFind(extension);
    const bool isKnown = known != KnownExtensions().constEnd();
    const Look look = LookOf(isKnown ? *known : Category::Plain);
    QImage image = Canvas(size);
    QPainter painter(&image);
    Prepare(painter, size);
    // Unknown extensions get no label. Known ones show at most four letters in upper case, so
    // "numbers" shows "NUMB".
    DrawPage(painter, size, look, isKnown ? extension.left(4).toUpper() : QString());
    return image;
}

QIcon Folder()
{
    // Drawn on the first call and returned from then on.
    static const QIcon icon = IconOf(DrawFolderPicture, QString());
    return icon;
}

QIcon Alias()
{
    static const QIcon icon = IconOf(DrawAliasPicture, QString());
    return icon;
}

QIcon File(const QString& fileName)
{
    static QHash<QString, QIcon> byExtension;
    // Made from an empty name, which has no extension and so gets the plain look.
    static const QIcon plain = IconOf(FilePicture, QString());
    const QString extension = Extension(fileName);
    // Only known extensions reach the cache, so it holds at most one icon per table entry, however
    // many names are seen.
    if (!KnownExtensions().contains(extension))
        return plain;
    auto found = byExtension.constFind(extension);
    if (found == byExtension.constEnd())
        found = byExtension.insert(extension, IconOf(FilePicture, QLatin1Char('.') + extension));
    return *found;
}

} // namespace quobra::ArtworkFiles
