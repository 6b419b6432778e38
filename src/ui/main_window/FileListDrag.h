#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QDrag;
class QMimeData;
class QUrl;
class QWidget;

namespace quobra {

class cListBox;

// One dragged row as the drag's picture shows it.
struct FileListDragRow
{
    QImage Icon; // 16 x 16
    QString Name;
    QString Size;
};

// The local path a dropped address names; empty when no path reaches what it names: another
// scheme, or a name that is not UTF-8 text (the path made of it leads elsewhere, or nowhere).
QString FileList_LocalPath(const QUrl& url);

// What a file manager's drop names: the local paths that reach their items; the names of the
// local items no path reaches, their names not being UTF-8 text (U+FFFD where the bytes are not
// text); and whether some address is no local file at all.
struct FileListDroppedItems
{
    QStringList Paths;
    QStringList NamesNotText;
    bool Other = false;
};
FileListDroppedItems FileList_DroppedItems(const QList<QUrl>& urls);

// Gives a drag of rows of a file list its picture, hot spot and data: the rows (top row first)
// drawn one under the other, as wide as the list and at most as high as it, its top half its
// height above the pointer (mouseInWindow, in window's coordinates); the data is the "rows"
// flavour with empty content, since the rows travel in the window's dragged-item lists, and the
// addresses of the local files the rows stand for (none for remote rows), which places that
// take files from anywhere (a server row) take as they take any other application's.
void FileList_PrepareDrag(QDrag* drag, const QList<FileListDragRow>& rows, const QAbstractItemView* list,
                          const QWidget* window, const QPoint& mouseInWindow, const QStringList& localFiles = {});

// Drags over a file list and drops on it, handed to the window: rows only when ownRows accepts
// the list they come from (the window's own file lists), files from anywhere that the list
// takes (a drag of the window's own rows carries their files too; it counts as rows). dragOver
// gets the point in the list's viewport; drop gets the data and the widget the drag came from
// (null from other applications). Every accepted drop is a copy: the window moves, copies or
// uploads by itself and the drag's source removes nothing.
class FileListDropEvents : public QObject
{
public:
    FileListDropEvents(cListBox* list, std::function<bool(const QObject* source)> ownRows,
                       std::function<void(const QPoint& at)> dragOver,
                       std::function<void(const QMimeData* data, QObject* source)> drop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Accepts(const QMimeData* data, const QObject* source) const;

    cListBox* List;
    std::function<bool(const QObject* source)> OwnRows;
    std::function<void(const QPoint& at)> DragOver;
    std::function<void(const QMimeData* data, QObject* source)> Drop;
};

} // namespace quobra
