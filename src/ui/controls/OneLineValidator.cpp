/*
 * Detects TAB, CR and LF in a value that must stay on one line, and rejects any typed text holding
 * them.
 */
#include "ui/controls/OneLineValidator.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace quobra::OneLine {

bool BreaksLine(const QString& text)
{
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QValidator* NewValidator(QObject* parent)
{
    // QRegularExpressionValidator requires the whole text to match, so any one of these characters
    // rejects the input.
    static const QRegularExpression oneLine(QStringLiteral("[^\\t\\r\\n]*"));
    return new QRegularExpressionValidator(oneLine, parent);
}

} // namespace quobra::OneLine
