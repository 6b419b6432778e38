#include "ui/about/MarkupLabel.h"

#include <QRegularExpression>

namespace quobra {

MarkupLabel::MarkupLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MarkupLabel::SetText(const QString& markup)
{
    m_Markup = markup;
    // Rich text reads a font's size as one of seven steps; ours is in points.
    static const QRegularExpression size(QStringLiteral(R"re( size="(\d+)")re"));
    QString shown = markup;
    shown.replace(size, QStringLiteral(R"( style="font-size:\1pt")"));
    setText(shown);
}

} // namespace quobra
