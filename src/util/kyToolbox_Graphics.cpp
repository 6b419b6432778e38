/*
 * Measures the drawn width of one run of text in the application font, changed by name, point size
 * and weight as asked.
 */
#include "util/kyToolbox_Graphics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace quobra::kyToolbox {

int Graph_GetTextSizeinPixels(const QString& text, const QString& fontName, int fontSize, bool bold)
{
    // Empty text answers 0 before any font is made.
    if (text.isEmpty())
        return 0;
    QFont font = QGuiApplication::font();
    if (!fontName.isEmpty() && fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
        font.setFamily(fontName);
    if (fontSize > 0)
        font.setPointSize(fontSize);
    font.setBold(bold);
    return int(QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace quobra::kyToolbox
