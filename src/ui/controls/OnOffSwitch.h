#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quobra {

// An on/off switch with a caption beside it: a rounded track with a sliding knob. It is a
// checkable button, so clicking or setValue changes its state; it never takes the focus.
class OnOffSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit OnOffSwitch(QWidget* parent = nullptr);

    bool Value() const { return isChecked(); }
    void SetValue(bool on) { setChecked(on); }
    // The caption shown in each state.
    void SetCaptions(const QString& onText, const QString& offText);
    QString OnText() const { return m_OnText; }
    QString OffText() const { return m_OffText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colours, the same in light and dark appearance.
    static QColor TrackOnColor();
    static QColor TrackOffColor();
    static QColor CaptionOnColor();
    static QColor CaptionOffColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString CurrentCaption() const;
    QSize TrackSize() const;

    QString m_OnText;
    QString m_OffText;
};

} // namespace quobra
