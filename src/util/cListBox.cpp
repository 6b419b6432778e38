/*
 * A tree view that takes part in menu dispatch, giving Edit > Copy to its bound MenuHandler_Copy.
 * It accepts drags of local files whose types gFileTypes accepts, and hands row drags to DragRow
 * when one is bound.
 */
#include "util/cListBox.h"

#include "util/gFileTypes.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace quobra {

cListBox::cListBox(QWidget* parent)
    : QTreeView(parent)
{
}

bool cListBox::HandlesMenuItem(const QString& name) const
{
    // It claims EditCopy only when a handler is bound, so that otherwise the command can go on to
    // the window and the application.
    return name == QLatin1String("EditCopy") && MenuHandler_Copy != nullptr;
}

bool cListBox::RunMenuHandler(const QString& name)
{
    if (name == QLatin1String("EditCopy"))
        return _EditCopy_Action();
    return false;
}

bool cListBox::_EditCopy_Action()
{
    return MenuHandler_Copy ? MenuHandler_Copy() : false;
}

void cListBox::AcceptFileDrop(const QString& types)
{
    FileTypes = types;
    // Both the view and its viewport are set, because drag events reach the viewport. An empty
    // type list turns drops off.
    setAcceptDrops(!types.isEmpty());
    viewport()->setAcceptDrops(!types.isEmpty());
}

bool cListBox::AcceptsDrop(const QMimeData* data) const
{
    if (!data || !data->hasUrls())
        return false;
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        // A single non-local URL rejects the whole drop.
        if (!url.isLocalFile())
            return false;
        paths << url.toLocalFile();
    }
    return !paths.isEmpty() && AcceptsFiles(paths);
}

bool cListBox::AcceptsFiles(const QStringList& paths) const
{
    // With no types set, nothing is accepted.
    if (FileTypes.isEmpty())
        return false;
    for (const QString& path : paths) {
        if (!gFileTypes::Accepts(FileTypes, QFileInfo(path)))
            return false;
    }
    return true;
}

void cListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        QTreeView::dragEnterEvent(event);
}

void cListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        QTreeView::dragMoveEvent(event);
}

void cListBox::startDrag(Qt::DropActions supportedActions)
{
    if (DragRow)
        DragRow(supportedActions);
    else
        QTreeView::startDrag(supportedActions);
}

} // namespace quobra
