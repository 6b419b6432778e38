#pragma once

#include "util/cMenuTarget.h"

#include <QStringList>
#include <QTreeView>

#include <functional>

namespace quobra {

// A list that lets its window handle Edit > Copy while the list has the keyboard focus, and
// accepts dropped local files and folders of the types it was given.
class cListBox : public QTreeView, public cMenuTarget
{
    Q_OBJECT
public:
    explicit cListBox(QWidget* parent = nullptr);

    // Raised by Edit > Copy (or its key) while the list has the focus; true when something was
    // copied. Unbound, the command is left to the window and the application.
    std::function<bool()> MenuHandler_Copy;
    // Raised when the user starts dragging the selected rows; unbound, the list's own drag runs.
    std::function<void(Qt::DropActions supportedActions)> DragRow;

    // The list's own handler of a menu item by name; false when it did not handle the item.
    bool HandlesMenuItem(const QString& name) const override;
    bool RunMenuHandler(const QString& name) override;
    bool _EditCopy_Action();

    // Accepts drops of local items of these types (gFileTypes names joined by ";").
    void AcceptFileDrop(const QString& types);
    QString AcceptedFileTypes() const { return FileTypes; }
    bool AcceptsDrop(const QMimeData* data) const;
    // Every one of these local items is of a type the list takes (true for none, when it takes any).
    bool AcceptsFiles(const QStringList& paths) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QString FileTypes;
};

} // namespace quobra
