/*
 * A repeating 100 ms timer that watches one UndoableEditField after a drop. Each tick waits until
 * no mouse button is held, then stops the timer. If the field's text length differs from the
 * length recorded by StartWatching, it reports the selected styled text as a "Drag" change through
 * FireModifiedEvent. Each step runs inside WithTrail under its own name.
 */
#include "ui/editor/DropTextTimer.h"

#include "platform/Exceptions.h"
#include "ui/editor/UndoableEditField.h"

#include <QGuiApplication>

namespace quobra {

namespace {
constexpr int kPeriodMs = 100;
}

DropTextTimer::DropTextTimer()
{
    WithTrail("DropTextTimer.DropTextTimer", [&] {
        setInterval(kPeriodMs);
        setSingleShot(false);
        connect(this, &QTimer::timeout, this, &DropTextTimer::Action);
    });
}

void DropTextTimer::StartWatching(UndoableEditField* field)
{
    WithTrail("DropTextTimer.StartWatching", [&] {
        myEditField = RequireObject(field, "field");
        oldTextLength = field->toPlainText().size();
        start();
    });
}

void DropTextTimer::Stop()
{
    WithTrail("DropTextTimer.Stop", [&] { stop(); });
}

void DropTextTimer::Action()
{
    WithTrail("DropTextTimer.Action", [&] {
        // A button is still held, so the drag may go on; the timer looks again on the next tick.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        Stop();
        UndoableEditField* field = myEditField;
        // The field is gone or its length is unchanged, so nothing is reported and the timer stays
        // stopped.
        if (!field || field->toPlainText().size() == oldTextLength)
            return;
        const std::optional<StyledText> dropped = field->SelStyledText();
        field->FireModifiedEvent(std::make_shared<ChangeAction>(field, field->textCursor().selectionStart(), QString(),
                                                                dropped ? UndoContents(*dropped) : UndoContents()),
                                 QStringLiteral("Drag"));
    });
}

} // namespace quobra
