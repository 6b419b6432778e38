#pragma once

#include "ui/navbar/cNavBarState.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace quobra {

// One drawing pass of a navigation bar, as a pure function of its state and width: where
// every picture and label goes, and the state with the hit zones the pass writes
// (heading, back/forward, action, path area, tab ranges, the "..." tab). The widget only
// paints the items; tests read them without painting.
class cNavBarLayout
{
public:
    struct Item
    {
        enum class Type { Picture, Slices, Text };
        Type Kind = Type::Picture;
        QString Name;   // picture name, or the text of a label
        qreal X = 0;    // left edge; for Slices the first column
        qreal Y = 0;    // top edge; for Text the baseline
        int Count = 1;  // Slices: one picture at each of Count columns from X
        QColor Color;   // Text: the light-look colour
    };

    struct Metrics
    {
        // Width of a text in the bar's font, in whole points.
        std::function<int(const QString&)> TextWidth;
        // Ascent of the bar's font.
        qreal TextAscent = 0;
        // The text shortened in its middle to at most that many points; the text itself when
        // unset.
        std::function<QString(const QString&, int)> ElideMiddle;
    };

    // The pass for a bar of the given width.
    static cNavBarLayout Draw(const cNavBarState& state, int width, const Metrics& metrics);

    // The state after the pass: the input with the hit zones written.
    cNavBarState State;
    // What to paint, in painting order.
    QList<Item> Items;

    // Items of one picture name, or texts equal to name, in painting order.
    QList<Item> Find(const QString& name) const;
    QList<Item> Texts() const;

    static QColor EnabledTextColor() { return QColor(0x2D, 0x2D, 0x2D); }
    static QColor DisabledTextColor() { return QColor(0x64, 0x64, 0x64); }
    static QString CondensedLabel() { return QStringLiteral("..."); }
};

} // namespace quobra
