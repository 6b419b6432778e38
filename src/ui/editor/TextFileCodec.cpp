#include "ui/editor/TextFileCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace quobra {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEMark("\xFF\xFE", 2);
const QByteArray kUtf16BEMark("\xFE\xFF", 2);

QStringConverter::Encoding ConverterOf(TextEncoding::Kind kind)
{
    switch (kind) {
    case TextEncoding::Utf16LE: return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE: return QStringConverter::Utf16BE;
    case TextEncoding::Latin1: return QStringConverter::Latin1;
    default: return QStringConverter::Utf8;
    }
}

QByteArray MarkOf(TextEncoding::Kind kind)
{
    switch (kind) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    default: return QByteArray();
    }
}

// The text of bytes in that encoding, read as it is: an initial U+FEFF is a character of the
// text (the file's own mark is taken off before); nothing when the bytes are no such text.
std::optional<QString> Read(const QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString TextEncoding::Name() const
{
    switch (Encoding) {
    case Utf8: return QStringLiteral("UTF-8");
    case Latin1: return QStringLiteral("ISO-8859-1");
    case Utf16LE: return QStringLiteral("UTF-16LE");
    case Utf16BE: return QStringLiteral("UTF-16BE");
    case None: break;
    }
    return QString();
}

namespace TextFileCodec {

TextEncoding Detect(const QByteArray& bytes)
{
    // A byte order mark names the encoding, unless what follows cannot be read in it: ISO
    // Latin-1 then keeps every byte as it is.
    TextEncoding encoding {TextEncoding::Latin1, false};
    std::optional<QString> text;
    bool marked = false;
    for (const TextEncoding::Kind kind : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QByteArray mark = MarkOf(kind);
        if (bytes.startsWith(mark)) {
            marked = true;
            text = Read(QByteArrayView(bytes).sliced(mark.size()), ConverterOf(kind));
            if (text)
                encoding = {kind, true};
            break;
        }
    }
    if (!marked) {
        text = Read(bytes, QStringConverter::Utf8);
        if (text)
            encoding = {TextEncoding::Utf8, false};
    }
    // Latin-1 holds every byte; another encoding may read a byte as no character (half a UTF-16
    // code unit at the end), which writing the text back would change.
    if (encoding.Encoding != TextEncoding::Latin1)
        encoding.Lossless = Encode(*text, encoding) == bytes;
    return encoding;
}

QString Decode(const QByteArray& bytes, const TextEncoding& encoding)
{
    const QByteArray body = encoding.ByteOrderMark && bytes.startsWith(MarkOf(encoding.Encoding))
                                ? bytes.mid(MarkOf(encoding.Encoding).size())
                                : bytes;
    if (encoding.Encoding == TextEncoding::Latin1)
        return QString::fromLatin1(body);
    // A second mark after the file's own is a character of the text, kept like any other.
    QStringDecoder decoder(ConverterOf(encoding.Encoding),
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(body);
}

std::optional<QByteArray> Encode(const QString& text, const TextEncoding& encoding)
{
    if (encoding.Encoding == TextEncoding::Latin1) {
        for (const QChar c : text) {
            if (c.unicode() > 0xFF)
                return std::nullopt;
        }
        return text.toLatin1();
    }
    QStringEncoder encoder(ConverterOf(encoding.Encoding), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // An unpaired surrogate would be written as a replacement character.
    if (encoder.hasError())
        return std::nullopt;
    if (encoding.ByteOrderMark)
        bytes.prepend(MarkOf(encoding.Encoding));
    return bytes;
}

} // namespace TextFileCodec

} // namespace quobra
