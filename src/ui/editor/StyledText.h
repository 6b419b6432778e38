#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace quobra {

// A stretch of text in one style: bold, italic, underline, font, size and colour, as a text
// format carries them.
struct StyleRun
{
    QString Text;
    QTextCharFormat Format;
};

// A text cut into style runs, in text order.
class StyledText
{
public:
    QList<StyleRun> Runs;

    QString Text() const;
    void AppendStyleRun(const StyleRun& run) { Runs.append(run); }
    void InsertStyleRun(const StyleRun& run, qsizetype index) { Runs.insert(index, run); }

    // The RTF form: one font and colour table, each run with its own style.
    QByteArray RTFData() const;
    // Reads the RTF form written by RTFData (and plain RTF of the same kind); none when the data
    // is not RTF at all.
    static std::optional<StyledText> FromRTF(const QByteArray& data);
};

} // namespace quobra
