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
    setAcceptDrops(!types.isEmpty());
    viewport()->setAcceptDrops(!types.isEmpty());
}

bool cListBox::AcceptsDrop(const QMimeData* data) const
{
    if (!data || FileTypes.isEmpty() || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() || !gFileTypes::Accepts(FileTypes, QFileInfo(url.toLocalFile())))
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
