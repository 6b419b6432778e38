/*
 * Writes style runs as RTF and reads RTF back into runs. RTFData gathers each run's first font
 * family and foreground colour into two tables, then writes each run with indexes into them.
 * RtfReader walks the data character by character, keeping a format and a destination kind per
 * open group: body text collects into a pending run flushed on each format change, while table
 * text fills the lists that later \f and \cf words look up.
 */
#include "ui/editor/StyledText.h"

#include <QColor>
#include <QMap>
#include <QStringList>

#include <cctype>

namespace quobra {

QString StyledText::Text() const
{
    QString text;
    for (const StyleRun& run : Runs)
        text += run.Text;
    return text;
}

namespace {

// Half-points, as RTF counts font sizes.
int HalfPoints(const QTextCharFormat& format)
{
    const double points = format.fontPointSize();
    // Without a size set, 24 half-points (12 pt); 10.5 pt gives 21.
    return points > 0 ? qRound(points * 2) : 24;
}

QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(code);
        } else if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) {
            out += "\\par ";
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (code >= 0x20 && code < 0x80) {
            out += char(code);
        } else {
            // RTF's Unicode escape is a signed 16-bit number, followed by a one-character stand-in.
            out += "\\u" + QByteArray::number(qint16(code)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray StyledText::RTFData() const
{
    QStringList fonts;
    QList<QColor> colours;
    for (const StyleRun& run : Runs) {
        // A format with no family yields an empty name, which still gets its own table entry.
        const QString family = run.Format.fontFamilies().toStringList().value(0);
        if (!fonts.contains(family))
            fonts.append(family);
        const QColor colour = run.Format.foreground().color();
        if (!colours.contains(colour))
            colours.append(colour);
    }
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + QByteArray::number(i) + ' ' + Escaped(fonts.at(i)) + ";}";
    // The table opens with an empty entry for the default colour, so list index i is written as
    // \cf i+1: black then red give \cf1 and \cf2.
    rtf += "}{\\colortbl;";
    for (const QColor& colour : std::as_const(colours))
        rtf += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) + "\\blue"
             + QByteArray::number(colour.blue()) + ';';
    rtf += '}';
    for (const StyleRun& run : Runs) {
        const QTextCharFormat& format = run.Format;
        // \plain resets the style first, so nothing carries over from the previous run; only the
        // properties set below are written.
        rtf += "\\plain\\f" + QByteArray::number(fonts.indexOf(format.fontFamilies().toStringList().value(0)))
             + "\\fs" + QByteArray::number(HalfPoints(format)) + "\\cf"
             + QByteArray::number(colours.indexOf(format.foreground().color()) + 1);
        if (format.fontWeight() >= QFont::Bold)
            rtf += "\\b";
        if (format.fontItalic())
            rtf += "\\i";
        if (format.fontUnderline())
            rtf += "\\ul";
        rtf += ' ' + Escaped(run.Text);
    }
    rtf += '}';
    return rtf;
}

namespace {

// Reads RTF's control words and text into runs: the font and colour tables, the character
// styles, paragraph ends, tabs and the escapes; other destinations are skipped.
class RtfReader
{
public:
    explicit RtfReader(const QByteArray& data) : Data(data) {}

    std::optional<StyledText> Read()
    {
        // Anything not starting with {\rtf is refused; RTF without text still gives an empty
        // StyledText rather than none.
        if (!Data.startsWith("{\\rtf"))
            return std::nullopt;
        Stack.append(QTextCharFormat());
        while (At < Data.size()) {
            const char c = Data.at(At++);
            if (c == '{') {
                // A group starts with its parent's format and destination, so what it changes ends
                // at its closing brace.
                Stack.append(Stack.last());
                Destination.append(Destination.isEmpty() ? Body : Destination.last());
            } else if (c == '}') {
                if (Stack.size() > 1)
                    Stack.removeLast();
                if (!Destination.isEmpty())
                    Destination.removeLast();
            } else if (c == '\\') {
                ControlWord();
            } else if (c != '\r' && c != '\n') {
                Emit(QString(QLatin1Char(c)));
            }
        }
        Flush();
        return Result;
    }

private:
    enum Kind { Body, FontTable, ColourTable, Skipped };

    Kind Current() const { return Destination.isEmpty() ? Body : Destination.last(); }

    // Only the innermost group's destination changes, so a table or skipped part ends with its
    // group; outside any group this does nothing.
    void SetCurrent(Kind kind)
    {
        if (!Destination.isEmpty())
            Destination.last() = kind;
    }

    void ControlWord()
    {
        if (At >= Data.size())
            return;
        const char c = Data.at(At);
        if (c == '\\' || c == '{' || c == '}') {
            ++At;
            Emit(QString(QLatin1Char(c)));
            return;
        }
        if (c == '\'') {
            // \'hh is one byte in hex taken as a Latin-1 code; a pair that is not hex reads as 0.
            const int code = Data.mid(At + 1, 2).toInt(nullptr, 16);
            At += 3;
            Emit(QString(QChar(ushort(code))));
            return;
        }
        if (c == '*') {
            ++At;
            SetCurrent(Skipped);
            return;
        }
        QByteArray word;
        while (At < Data.size() && std::isalpha(uchar(Data.at(At))))
            word += Data.at(At++);
        QByteArray digits;
        if (At < Data.size() && (Data.at(At) == '-' || std::isdigit(uchar(Data.at(At)))))
            digits += Data.at(At++);
        while (At < Data.size() && std::isdigit(uchar(Data.at(At))))
            digits += Data.at(At++);
        // One space only delimits the word and is dropped: "\fs24 x" reads fs with value 24, then
        // the text "x".
        if (At < Data.size() && Data.at(At) == ' ')
            ++At;
        const bool hasValue = !digits.isEmpty();
        const int value = digits.toInt();
        Word(word, hasValue, value);
    }

    void Word(const QByteArray& word, bool hasValue, int value)
    {
        QTextCharFormat& format = Stack.last();
        // Destinations are tested first; inside the font table \f numbers the entry, inside the
        // colour table only red, green and blue count, and elsewhere the words style the current
        // group's format.
        if (word == "fonttbl") {
            SetCurrent(FontTable);
        } else if (word == "colortbl") {
            SetCurrent(ColourTable);
            Colours.clear();
        } else if (word == "stylesheet" || word == "info" || word == "pict") {
            SetCurrent(Skipped);
        } else if (Current() == FontTable && word == "f") {
            FontNumber = value;
        } else if (Current() == ColourTable) {
            if (word == "red")
                Colour.setRed(value);
            else if (word == "green")
                Colour.setGreen(value);
            else if (word == "blue")
                Colour.setBlue(value);
        } else if (word == "plain") {
            format = QTextCharFormat();
        } else if (word == "f") {
            format.setFontFamilies({Fonts.value(value)});
        } else if (word == "fs") {
            format.setFontPointSize(value / 2.0);
        } else if (word == "cf") {
            // \cf0 and numbers past the table leave the colour unchanged.
            if (value > 0 && value <= Colours.size())
                format.setForeground(Colours.at(value - 1));
        } else if (word == "b") {
            // A bare word or any non-zero value turns the style on; only 0 turns it off, as in
            // \b0.
            format.setFontWeight(hasValue && value == 0 ? QFont::Normal : QFont::Bold);
        } else if (word == "i") {
            format.setFontItalic(!(hasValue && value == 0));
        } else if (word == "ul") {
            format.setFontUnderline(!(hasValue && value == 0));
        } else if (word == "ulnone") {
            format.setFontUnderline(false);
        } else if (word == "par" || word == "line") {
            Emit(QStringLiteral("\n"));
        } else if (word == "tab") {
            Emit(QStringLiteral("\t"));
        } else if (word == "u") {
            // The signed value goes back to a 16-bit code, -3 giving U+FFFD, the reverse of
            // Escaped.
            Emit(QString(QChar(ushort(qint16(value)))));
            // The stand-in character that follows.
            if (At < Data.size() && Data.at(At) != '\\' && Data.at(At) != '{' && Data.at(At) != '}')
                ++At;
        }
    }

    void Emit(const QString& text)
    {
        switch (Current()) {
        case Skipped:
            return;
        case FontTable:
            if (text == QLatin1String(";"))
                Fonts.insert(FontNumber, FontName.trimmed()), FontName.clear();
            else
                FontName += text;
            return;
        case ColourTable:
            if (text == QLatin1String(";")) {
                // The first ";" is the empty default entry and is not stored, so Colours[0] is
                // what \cf1 picks.
                if (Colours.isEmpty() && !SeenDefaultColour)
                    SeenDefaultColour = true;
                else
                    Colours.append(Colour);
                Colour = QColor(Qt::black);
            }
            return;
        case Body:
            break;
        }
        // Text in the pending run's format joins it; a change flushes first: "ab\b c" gives the
        // runs "ab" and a bold "c".
        if (!Pending.Text.isEmpty() && Pending.Format != Stack.last())
            Flush();
        Pending.Format = Stack.last();
        Pending.Text += text;
    }

    void Flush()
    {
        // Empty pending text adds no run, so the result never holds an empty run.
        if (!Pending.Text.isEmpty())
            Result.AppendStyleRun(Pending);
        Pending = StyleRun();
    }

    // Held by reference: the reader must not outlive the data it reads.
    const QByteArray& Data;
    qsizetype At = 0;
    QList<QTextCharFormat> Stack;
    QList<Kind> Destination;
    QMap<int, QString> Fonts;
    int FontNumber = 0;
    QString FontName;
    QList<QColor> Colours;
    bool SeenDefaultColour = false;
    QColor Colour = QColor(Qt::black);
    StyleRun Pending;
    StyledText Result;
};

} // namespace

std::optional<StyledText> StyledText::FromRTF(const QByteArray& data)
{
    return RtfReader(data).Read();
}

} // namespace quobra
