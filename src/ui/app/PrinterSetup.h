#pragma once

#include <QByteArray>

class QPageLayout;

namespace quobra {

// The page setup as the preferences keep it: paper size, orientation and margins as one text.
class PrinterSetup
{
public:
    static QByteArray Text(const QPageLayout& layout);
    // Applies a saved text to layout; false (layout unchanged) when the text is not one.
    static bool Apply(const QByteArray& text, QPageLayout& layout);
};

} // namespace quobra
