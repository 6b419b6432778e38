/*
 * Draws a spinner of 12 spokes. Each 80 ms timeout advances Step modulo 12 and repaints.
 * paintEvent rotates 30 degrees per spoke and fades each spoke by how far it trails Step. The
 * timer runs only while the widget is shown.
 */
#include "ui/controls/ProgressWheel.h"

#include <QPainter>

namespace quobra {

namespace {

constexpr int kSpokes = 12;

} // namespace

ProgressWheel::ProgressWheel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    Turn.setInterval(80);
    connect(&Turn, &QTimer::timeout, this, [this] {
        Step = (Step + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor ink = palette().color(QPalette::WindowText);
    // The stroke width is a tenth of the shorter side, and at least 1.
    QPen pen(ink, qMax(1.0, side / 10.0), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke at Step is the darkest; the ones behind it fade.
        const int age = (Step - spoke + kSpokes) % kSpokes;
        // Age 0 is drawn fully opaque and age 11 at 0.25, falling linearly in between.
        ink.setAlphaF(1.0 - 0.75 * age / (kSpokes - 1));
        pen.setColor(ink);
        painter.setPen(pen);
        // Each spoke runs from 22% to 44% of the shorter side, measured outward from the centre.
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        painter.rotate(360.0 / kSpokes);
    }
}

void ProgressWheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Turn.start();
}

void ProgressWheel::hideEvent(QHideEvent* event)
{
    Turn.stop();
    QWidget::hideEvent(event);
}

} // namespace quobra
