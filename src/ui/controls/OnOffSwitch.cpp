/*
 * Paints a checkable button as a rounded track with a knob and a caption beside it. TrackSize
 * derives the track from the font height. sizeHint adds room for the wider of the two captions, so
 * toggling never changes the size. The toggled signal only triggers a repaint. paintEvent reads
 * isChecked each time to place the knob and choose the colours and caption.
 */
#include "ui/controls/OnOffSwitch.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quobra {

namespace {

constexpr int kCaptionGap = 6;

} // namespace

OnOffSwitch::OnOffSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

void OnOffSwitch::SetCaptions(const QString& onText, const QString& offText)
{
    m_OnText = onText;
    m_OffText = offText;
    // The button's text follows the caption for the current state. updateGeometry is needed
    // because the caption widths feed sizeHint.
    setText(CurrentCaption());
    updateGeometry();
    update();
}

QColor OnOffSwitch::TrackOnColor()
{
    return QColor(0x2E, 0x8A, 0xF7);
}

QColor OnOffSwitch::TrackOffColor()
{
    // Mostly opaque grey: 12 of 255 parts transparent.
    return QColor(0x83, 0x8B, 0x92, 255 - 0x0C);
}

QColor OnOffSwitch::CaptionOnColor()
{
    return QColor(0, 0, 0);
}

QColor OnOffSwitch::CaptionOffColor()
{
    return QColor(0x83, 0x8D, 0x92);
}

QString OnOffSwitch::CurrentCaption() const
{
    return isChecked() ? m_OnText : m_OffText;
}

QSize OnOffSwitch::TrackSize() const
{
    // For example, a font height of 16 gives a 30 x 16 track. Below 14 the height is raised to 14,
    // giving 26 x 14.
    const int height = qMax(14, fontMetrics().height());
    return {height * 2 - 2, height};
}

QSize OnOffSwitch::sizeHint() const
{
    const QSize track = TrackSize();
    const QFontMetrics metrics = fontMetrics();
    const int caption = qMax(metrics.horizontalAdvance(m_OnText), metrics.horizontalAdvance(m_OffText));
    // Measuring both captions keeps the width steady across toggles. The height is at least 22.
    return {track.width() + kCaptionGap + caption + 2, qMax(22, track.height() + 4)};
}

// Only the track: a caption may be clipped at this size.
QSize OnOffSwitch::minimumSizeHint() const
{
    const QSize track = TrackSize();
    return {track.width(), track.height()};
}

bool OnOffSwitch::hitButton(const QPoint& pos) const
{
    // The caption is clickable too, not only the track.
    return rect().contains(pos);
}

void OnOffSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size = TrackSize();
    // The half-unit offset and the one-unit shrink keep the antialiased edge crisp. The track is
    // centred vertically in the widget.
    const QRectF track(0.5, (height() - size.height()) / 2.0 + 0.5, size.width() - 1, size.height() - 1);
    const bool on = isChecked();
    QColor trackColor = on ? TrackOnColor() : TrackOffColor();
    if (!isEnabled())
        trackColor.setAlphaF(trackColor.alphaF() * 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const qreal inset = 2.0;
    // For example, a track 15 tall gives a knob of 11 with 2 units of margin on each side.
    const qreal knob = track.height() - 2 * inset;
    const qreal knobLeft = on ? track.right() - inset - knob : track.left() + inset;
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(knobLeft, track.top() + inset, knob, knob));

    QColor caption = on ? CaptionOnColor() : CaptionOffColor();
    // Unlike the track, which keeps 45% of its own alpha, the caption is set to a fixed half
    // opacity.
    if (!isEnabled())
        caption.setAlphaF(0.5);
    painter.setPen(caption);
    const QRect textRect(size.width() + kCaptionGap, 0, width() - size.width() - kCaptionGap, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, CurrentCaption());
}

} // namespace quobra
