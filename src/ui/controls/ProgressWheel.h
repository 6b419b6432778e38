#pragma once

#include <QTimer>
#include <QWidget>

namespace quobra {

// An indeterminate spinner: a ring of spokes that turns while the wheel is shown.
class ProgressWheel : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer Turn;
    int Step = 0;
};

} // namespace quobra
