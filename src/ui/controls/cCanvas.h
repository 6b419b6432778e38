#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace quobra {

// A plain drawing surface: a backdrop picture, and paint and mouse events handed to its
// window. A press answered true by MouseDown is followed by MouseUp.
class cCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit cCanvas(QWidget* parent = nullptr);

    void SetBackdrop(const QPixmap& picture);
    QPixmap Backdrop() const { return m_Backdrop; }

    std::function<void(QPainter& painter)> Paint;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_Backdrop;
    bool m_Pressed = false;
};

// A one-point line along the top edge of the widget it is made in, following its width.
class cTopEdgeLine : public QWidget
{
    Q_OBJECT
public:
    explicit cTopEdgeLine(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quobra
