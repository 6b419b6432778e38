/*
 * Builds outgoing drags of file-list rows and filters incoming drags on a list.
 * FileList_PrepareDrag draws the rows into a picture sized by LocalPane's rules, sets the hot
 * spot, and packs an empty rows flavour plus file URLs. FileListDropEvents watches the list's
 * viewport, runs Accepts on each enter, move and drop, and hands accepted positions and data to
 * the window's callbacks. FileList_LocalPath and FileList_DroppedItems sort dropped URLs into
 * reachable paths, names that are not text, and other addresses.
 */
#include "ui/main_window/FileListDrag.h"

#include "ui/main_window/ListRoles.h"
#include "ui/main_window/LocalPaneRules.h"
#include "util/cListBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace quobra {

QString FileList_LocalPath(const QUrl& url)
{
    // An address of any scheme other than file never gives a path.
    if (!url.isLocalFile())
        return QString();
    // The bytes the address names, against those the text made of them gives back.
    if (QFile::encodeName(url.path(QUrl::FullyDecoded))
        != QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
        return QString();
    // Both byte forms agree here, so the path toLocalFile gives leads to the bytes the address
    // names.
    return url.toLocalFile();
}

FileListDroppedItems FileList_DroppedItems(const QList<QUrl>& urls)
{
    FileListDroppedItems items;
    for (const QUrl& url : urls) {
        const QString path = FileList_LocalPath(url);
        if (!path.isEmpty()) {
            // Each address lands in exactly one outcome: a path, a name that is not text, or the
            // Other flag.
            items.Paths << path;
        } else if (url.isLocalFile()) {
            // The name's own bytes, shown as the local pane shows them.
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            // Only the last segment is kept; without a slash lastIndexOf gives -1 and mid(0) keeps
            // the whole path.
            items.NamesNotText << QFile::decodeName(bytes.mid(bytes.lastIndexOf('/') + 1));
        } else {
            items.Other = true;
        }
    }
    return items;
}

void FileList_PrepareDrag(QDrag* drag, const QList<FileListDragRow>& rows, const QAbstractItemView* list,
                          const QWidget* window, const QPoint& mouseInWindow, const QStringList& localFiles)
{
    // The first row's size hint stands for every row, at least 1 pixel; an empty model falls back
    // to 20.
    const int rowHeight = list->model()->rowCount() > 0 ? qMax(1, list->sizeHintForRow(0)) : 20;
    const int height = LocalPane::DragPictureHeight(int(rows.size()), rowHeight, list->height());
    const int width = list->width();
    const qreal scale = window->devicePixelRatioF();
    // Two spare pixels below the rows; the buffer is in device pixels, so at scale 2 a 300 by 60
    // picture needs 600 by 124.
    QPixmap picture(QSize(width, height + 2) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        QFont font = QApplication::font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(QColor(0x3E, 0x3E, 0x3E));
        const QFontMetrics metrics(font);
        int y = 3;
        for (const FileListDragRow& row : rows) {
            // Rows are 20 pixels apart from y = 3, and drawing stops once y reaches height + 2:
            // with height 60, rows at 3, 23 and 43 are drawn and a fourth at 63 is not.
            if (y >= height + 2)
                break;
            painter.drawImage(QRect(5, y, 16, 16), row.Icon);
            painter.drawText(24, y + 12, row.Name);
            // Size text is right-aligned 10 pixels from the picture's right edge; names start
            // right of the 16-pixel icon at x = 24.
            painter.drawText(width - metrics.horizontalAdvance(row.Size) - 10, y + 12, row.Size);
            y += 20;
        }
    }
    const int left = list->mapTo(window, QPoint(0, 0)).x();
    const int top = LocalPane::DragPictureTop(mouseInWindow.y(), height);
    drag->setPixmap(picture);
    // The picture's left edge lines up with the list's, so the hot spot is the pointer's offset
    // from the list's left and from the picture's top.
    drag->setHotSpot(QPoint(mouseInWindow.x() - left, mouseInWindow.y() - top));
    auto* data = new QMimeData;
    // An empty rows flavour marks the drag as rows of a file list; Accepts checks this format
    // before any URLs.
    data->setData(QLatin1String(ListRoles::kRowsFlavour), QByteArray());
    if (!localFiles.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& file : localFiles)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
    }
    drag->setMimeData(data);
}

FileListDropEvents::FileListDropEvents(cListBox* list, std::function<bool(const QObject* source)> ownRows,
                                       std::function<void(const QPoint& at)> dragOver,
                                       std::function<void(const QMimeData* data, QObject* source)> drop)
    : QObject(list)
    , List(list)
    , OwnRows(std::move(ownRows))
    , DragOver(std::move(dragOver))
    , Drop(std::move(drop))
{
    // Drag and drop events reach the viewport, not the list, so the filter sits there; the list,
    // as parent, owns this object.
    list->viewport()->installEventFilter(this);
}

bool FileListDropEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != List->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false lets the viewport handle drags this filter refuses.
        if (!Accepts(drag->mimeData(), drag->source()))
            return false;
        DragOver(drag->position().toPoint());
        // Every accepted drag reports a copy, so the source never removes its items after the
        // drop.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!Accepts(drop->mimeData(), drop->source()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        Drop(drop->mimeData(), drop->source());
        return true;
    }
    default:
        return false;
    }
}

bool FileListDropEvents::Accepts(const QMimeData* data, const QObject* source) const
{
    if (!data)
        return false;
    // Row drags are judged only by OwnRows; a null source, as from another application, is refused
    // even when the list would take its URLs.
    if (data->hasFormat(QLatin1String(ListRoles::kRowsFlavour)))
        return source && OwnRows(source);
    // When the list's own check takes the data, the addresses are not examined further.
    if (List->AcceptsDrop(data))
        return true;
    // Items whose names are not UTF-8 text are left out (the window names them); the others decide.
    const FileListDroppedItems items = FileList_DroppedItems(data->urls());
    return !items.Other && !items.NamesNotText.isEmpty() && List->AcceptsFiles(items.Paths);
}

} // namespace quobra
