#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace quobra {

class Main;

// The preferences file's text: key, TAB, value per line. Turns the application's preference
// values into that text and back, with no file access of its own.
class PrefsFile
{
public:
    struct ReadResult
    {
        // The "FileVersion=" the text declared; 0 when it declared none.
        qint64 Version = 0;
        // A value was converted from an older layout, so the file should be rewritten.
        bool SaveNeeded = false;
    };

    // Every value a load starts from: the defaults of the values the load resets, the settings
    // no key carries, both extension lists, and no favourites.
    static void ResetDefaults(Main& app);
    // Applies every line of content over the values in app. Unknown keys and malformed lines
    // are skipped; the last line of a key wins.
    static ReadResult Apply(Main& app, const QByteArray& content);

    // What a save writes: all keys, then the favourites, then the visible recent locations,
    // oldest first.
    static QByteArray FullText(const Main& app);
    // The file written when there is none.
    static QByteArray FirstRunText(const Main& app);

    // The number at the start of value (sign, digits, fraction, exponent) cut toward zero;
    // 0 when value does not begin with one.
    static qint64 ReadNumber(QStringView value);
    // "Macintosh HD:Users:ann:Documents:" -> "/Users/ann/Documents"
    static QString ConvertOldFavorite(const QString& path);
    // False for a value that would break its line (TAB, CR or LF inside it).
    static bool FitsOnLine(QStringView value);
};

} // namespace quobra
