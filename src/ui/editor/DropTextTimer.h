#pragma once

#include <QPointer>
#include <QTimer>

namespace quobra {

class UndoableEditField;

// Notices text dropped into an undoable field by a drop the field does not record itself:
// while watching, it looks every 100 ms whether the mouse button is up, and then reports a
// change of the field's text length as a "Drag" edit of the dropped text.
class DropTextTimer : public QTimer
{
    Q_OBJECT
public:
    DropTextTimer();

    void StartWatching(UndoableEditField* field);
    void Stop();
    // One look; called by the timer.
    void Action();

    QPointer<UndoableEditField> myEditField;
    qint64 oldTextLength = 0;
};

} // namespace quobra
