/*
 * Two small widgets that take their behaviour from their owners. One is a canvas that passes
 * painting and mouse presses to callbacks. The other is a one-pixel line kept across its owner's
 * top edge. The canvas remembers whether MouseDown took a press, and only a press it took reaches
 * MouseUp.
 */
#include "ui/controls/cCanvas.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quobra {

cCanvas::cCanvas(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void cCanvas::SetBackdrop(const QPixmap& picture)
{
    m_Backdrop = picture;
    update();
}

void cCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (Paint)
        Paint(painter);
    if (!m_Backdrop.isNull())
        painter.drawPixmap(0, 0, m_Backdrop);
}

void cCanvas::mousePressEvent(QMouseEvent* event)
{
    // An unset MouseDown counts as a refusal. A refused press stays unaccepted, so it goes on to
    // the parent widget.
    m_Pressed = MouseDown && MouseDown(int(event->position().x()), int(event->position().y()));
    event->setAccepted(m_Pressed);
}

void cCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_Pressed)
        return;
    m_Pressed = false;
    if (MouseUp)
        MouseUp(int(event->position().x()), int(event->position().y()));
}

cTopEdgeLine::cTopEdgeLine(QWidget* owner)
    : QWidget(owner)
{
    // Clicks pass through the line to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, owner->width(), 1);
    // The filter on the owner lets the line follow the owner's resizes.
    owner->installEventFilter(this);
}

bool cTopEdgeLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(0, 0, parentWidget()->width(), 1);
    // Answers false, so the owner still handles every event itself.
    return false;
}

void cTopEdgeLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
}

} // namespace quobra
