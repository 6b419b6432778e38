#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class QAbstractItemView;
class QDrag;
class QWidget;

namespace quobra {

// One dragged row as the drag's picture shows it.
struct FileListDragRow
{
    QImage Icon; // 16 x 16
    QString Name;
    QString Size;
};

// Gives a drag of rows of a file list its picture, hot spot and data: the rows (top row first)
// drawn one under the other, as wide as the list and at most as high as it, its top half its
// height above the pointer (mouseInWindow, in window's coordinates); the data is the "rows"
// flavour with empty content, since the rows travel in the window's dragged-item lists.
void FileList_PrepareDrag(QDrag* drag, const QList<FileListDragRow>& rows, const QAbstractItemView* list,
                          const QWidget* window, const QPoint& mouseInWindow);

} // namespace quobra
