/*
 * Builds the remote and local file lists the way the main window sets them up, fills each with
 * varied entries, selects two rows, saves a screenshot and then reads pixels back to check row
 * backgrounds and text colours. The order of steps matters: MakeList wires a model to a cListBox
 * with a FileListDelegate and fixed column widths and shows it, then Select, Save and CheckRows
 * all work on that laid-out view. A third test draws every row picture at 16 and 32 pixels into
 * one image. Screenshots go to the folder named by QUOBRA_SCREENSHOT_DIR.
 */
#include "ui/artwork/ArtworkFiles.h"
#include "ui/main_window/FileListDelegate.h"
#include "ui/main_window/LocalFilesModel.h"
#include "ui/main_window/RemoteFilesModel.h"

#include "util/cListBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quobra;

namespace {

// A file list set up the way the main window shows one.
std::unique_ptr<cListBox> MakeList(QAbstractItemModel* model, const QColor& evenRows)
{
    auto list = std::make_unique<cListBox>();
    // The list is passed as the delegate's second argument. evenRows is the colour that CheckRows
    // later expects behind row 0.
    list->setItemDelegate(new FileListDelegate(evenRows, list.get()));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(true);
    list->setModel(model);
    // The model is set before sorting so that sortByColumn reorders the filled model. The rows the
    // tests select and check depend on this name order.
    list->sortByColumn(kFileColumnName, Qt::AscendingOrder);
    // The fixed widget size and column widths make every run draw the same layout. Name, date and
    // size together take 250 + 190 + 90 = 530 of the 640 pixels.
    list->resize(640, 330);
    list->header()->resizeSection(kFileColumnName, 250);
    list->header()->resizeSection(kFileColumnDate, 190);
    list->header()->resizeSection(kFileColumnSize, 90);
    // The list is shown so that grab() and visualRect() work on a laid-out view.
    list->show();
    return list;
}

void Select(cListBox& list, std::initializer_list<int> rows)
{
    // The Rows flag selects the whole row rather than just column 0. Select adds to the selection,
    // so rows already selected stay selected.
    for (const int row : rows)
        list.selectionModel()->select(list.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void Save(QWidget& widget, const QString& name)
{
    // mkpath also succeeds when the folder already exists, so repeated runs reuse it.
    QDir().mkpath(QStringLiteral(QUOBRA_SCREENSHOT_DIR));
    // On failure, QVERIFY returns only from this helper, so the calling test goes on to its next
    // step.
    QVERIFY(widget.grab().save(QDir(QStringLiteral(QUOBRA_SCREENSHOT_DIR)).filePath(name)));
}

// Counts the pixels that are close to white or close to black. This tells the text colour without
// matching exact anti-aliased shades.
struct Pixels
{
    int light = 0; // near white
    int dark = 0;  // near black
};

Pixels Count(const QImage& image, const QRect& area)
{
    Pixels p;
    // The bounds are inclusive, because QRect::right() and bottom() are the last column and row
    // inside the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel is light when all three channels are above 235 and dark when all are below
            // 90. Mid-tone edge pixels count as neither.
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                ++p.light;
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                ++p.dark;
        }
    }
    return p;
}

// Rows 0 (even) and 3 (odd) unselected, row 1 selected: their backgrounds and text colours.
void CheckRows(cListBox& list, const QColor& evenRows)
{
    // The grab is in device pixels, so on a display with a ratio of 2 every logical rectangle must
    // be doubled before pixels are read.
    const QImage image = list.viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    auto scaled = [&](const QRect& r) {
        // With a ratio of 2, the rectangle (10, 20, 30x40) becomes (20, 40, 60x80). int()
        // truncates fractional ratios.
        return QRect(int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale));
    };
    // These rows give one unselected even row, one selected row and one unselected odd row. Both
    // tests select row 1 and leave rows 0 and 3 unselected.
    for (const int row : {0, 1, 3}) {
        const QRect kind = scaled(list.visualRect(list.model()->index(row, kFileColumnKind)));
        // Past the short kind word the cell shows its background.
        const QColor background = image.pixelColor(kind.right() - 2, kind.center().y());
        // Unselected odd rows are expected in plain white.
        const QColor expected = row == 1 ? FileListDelegate::SelectedRows() : (row == 0 ? evenRows : QColor(Qt::white));
        QVERIFY2(background == expected, qPrintable(QStringLiteral("row %1: %2").arg(row).arg(background.name())));

        // The left 26 logical pixels of the name cell are left out, so only the part past them is
        // counted as text.
        const QRect name = scaled(list.visualRect(list.model()->index(row, kFileColumnName))).adjusted(int(26 * scale), 0, 0, 0);
        const Pixels text = Count(image, name);
        // The selected row needs more than 10 light pixels and no dark ones. Other rows need more
        // than 10 dark pixels.
        if (row == 1)
            QVERIFY2(text.light > 10 && text.dark == 0, "white text on the selected row");
        else
            QVERIFY2(text.dark > 10, "black text on other rows");
    }
}

// Kind 'd' marks a folder and 'l' a link; any other character gives a plain file.
FTP_DirectoryItemPtr Entry(const QString& name, char kind, quint64 size, const Date& date)
{
    auto item = std::make_shared<FTP_DirectoryItem>();
    item->Name = name;
    item->Folder = kind == 'd';
    item->Linked = kind == 'l';
    item->Size = size;
    item->ModificationDate = date;
    return item;
}

} // namespace

class tst_FileListViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed US English locale keeps dates and size texts, and so the screenshots, the same on
    // every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void remoteList();
    void localList();
    void iconSheet();
};

void tst_FileListViews::remoteList()
{
    const Date now = Date::Now();
    const QDate today(now.Year, now.Month, now.Day);
    // Dates count back from the real clock, so the date column shows both day words and full
    // dates. For example, daysAgo(0, 10, 4) is today at 10:04.
    auto daysAgo = [&](int days, int h, int m) {
        const QDate d = today.addDays(-days);
        return Date(d.year(), d.month(), d.day(), h, m);
    };
    RemoteFilesModel model;
    // Sizes run from 0 bytes to 2147483648 (2^31) and ages from today to 400 days back, so each
    // size unit and date style gets drawn.
    model.AppendItems({
        Entry("backups", 'd', 4096, daysAgo(20, 9, 12)),
        Entry("cgi-bin", 'd', 4096, daysAgo(400, 17, 3)),
        Entry("www", 'l', 11, daysAgo(1, 8, 30)),
        Entry("index.html", 'f', 5312, daysAgo(0, 10, 4)),
        Entry("logo.png", 'f', 48211, daysAgo(2, 14, 55)),
        Entry("report 2024.pdf", 'f', 3565158, daysAgo(3, 11, 0)),
        Entry("release.tar.gz", 'f', 2147483648ULL, daysAgo(9, 23, 59)),
        Entry("theme song.mp3", 'f', 4718592, daysAgo(35, 7, 45)),
        Entry("clip.mov", 'f', 94371840, daysAgo(60, 18, 20)),
        Entry("notes.txt", 'f', 1023, daysAgo(0, 9, 1)),
        Entry("main.cpp", 'f', 1025, daysAgo(5, 16, 40)),
        Entry("README", 'f', 0, daysAgo(100, 12, 0)),
        Entry("a name far too long to fit into the name column of this list.txt", 'f', 77, daysAgo(1, 1, 1)),
    });
    auto list = MakeList(&model, FileListDelegate::RemoteEvenRows());
    // Rows 1 and 4 give a selection with a gap in the screenshot. CheckRows only inspects row 1.
    Select(*list, {1, 4});
    // The list's sort reorders the model itself. The long name starts with "a name", which sorts
    // before "backups", so it is model row 0.
    QCOMPARE(model.data(model.index(0, 0)).toString(), "a name far too long to fit into the name column of this list.txt");
    Save(*list, QStringLiteral("remote-files.png"));
    CheckRows(*list, FileListDelegate::RemoteEvenRows());
}

void tst_FileListViews::localList()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    for (const char* folder : {"Documents", "Music", "Pictures"})
        QVERIFY(dir.mkdir(folder));
    const struct { const char* name; qint64 bytes; } files[] = {
        {"budget.xlsx", 23552}, {"holiday.jpg", 2400000}, {"todo.txt", 120}, {"setup.sh", 900},
        {"archive.zip", 1073741825}, {"empty", 0},
    };
    for (const auto& f : files) {
        QFile file(dir.filePath(f.name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize sets the length without writing any content. The 1073741825-byte file is 2^30 + 1
        // bytes, just past the step to GB.
        QVERIFY(file.resize(f.bytes));
    }
    QVERIFY(QFile::link(dir.filePath("todo.txt"), dir.filePath("todo link")));
    // Nothing named "gone" is ever created, so this link dangles.
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("broken link")));

    LocalFilesModel model;
    model.AppendFolder(dir.path());
    auto list = MakeList(&model, FileListDelegate::LocalEvenRows());
    // Rows 1 and 5 are selected; CheckRows inspects row 1 only.
    Select(*list, {1, 5});
    Save(*list, QStringLiteral("local-files.png"));
    CheckRows(*list, FileListDelegate::LocalEvenRows());
}

// The row pictures at both sizes, side by side, for a person to look at.
void tst_FileListViews::iconSheet()
{
    // "folder" and "alias" pick their own pictures. The other eight names, a bare name and seven
    // with extensions, go to ArtworkFiles::File.
    const QStringList names {"folder", "alias", "a", "a.txt", "a.cpp", "a.png", "a.mp3", "a.mov", "a.zip", "a.pdf"};
    // Each picture gets a 40-pixel column after an 8-pixel margin, so 10 names give an image of
    // 408 by 64 pixels.
    QImage sheet(names.size() * 40 + 8, 64, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QIcon icon = names[i] == "folder" ? ArtworkFiles::Folder()
            : names[i] == "alias" ? ArtworkFiles::Alias() : ArtworkFiles::File(names[i]);
        // The 16-pixel picture sits 8 pixels further right than the 32-pixel one, so both are
        // centred at column offset 24 (16 + 8 = 8 + 16).
        painter.drawPixmap(int(i) * 40 + 8 + 8, 6, icon.pixmap(16));
        painter.drawPixmap(int(i) * 40 + 8, 28, icon.pixmap(32));
    }
    // The painter is ended before saving so that all drawing has reached the image.
    painter.end();
    QDir().mkpath(QStringLiteral(QUOBRA_SCREENSHOT_DIR));
    QVERIFY(sheet.save(QDir(QStringLiteral(QUOBRA_SCREENSHOT_DIR)).filePath("file-icons.png")));
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(tst_FileListViews)
#include "tst_FileListViews.moc"
