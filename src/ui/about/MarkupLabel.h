#pragma once

#include <QLabel>
#include <QString>

namespace quobra {

// A transparent label that shows our own markup of "font" elements (colour, face and size,
// the size in points). Text() answers the markup exactly as it was set.
class MarkupLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MarkupLabel(QWidget* parent = nullptr);

    void SetText(const QString& markup);
    QString Text() const { return m_Markup; }

private:
    QString m_Markup;
};

} // namespace quobra
