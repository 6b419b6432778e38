#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quobra {

// The encoding a text file was read in, so that it is written back the same way.
struct TextEncoding
{
    enum Kind { None, Utf8, Latin1, Utf16LE, Utf16BE };
    Kind Encoding = None;
    // The file began with a byte order mark, which it keeps.
    bool ByteOrderMark = false;
    // Writing the text read back unchanged gives the file's bytes again. Not so for a UTF-16
    // file of odd length: its last byte is no character.
    bool Lossless = true;

    bool IsNone() const { return Encoding == None; }
    // "UTF-8", "ISO-8859-1", "UTF-16LE", "UTF-16BE"; empty for none.
    QString Name() const;
    bool operator==(const TextEncoding&) const = default;
};

// Reading and writing the editor's text files: the encoding the text carries (a byte order
// mark), else UTF-8 when the bytes are valid UTF-8, else ISO Latin-1. Line ends and every other
// character (a second byte order mark too) are never touched: what is read is written back byte
// for byte.
namespace TextFileCodec {

TextEncoding Detect(const QByteArray& bytes);
// The text of the bytes in that encoding, without the byte order mark.
QString Decode(const QByteArray& bytes, const TextEncoding& encoding);
// The file's bytes for text, the byte order mark first when the file had one; nullopt when the
// encoding cannot hold a character of the text (UTF-8 cannot hold an unpaired surrogate).
std::optional<QByteArray> Encode(const QString& text, const TextEncoding& encoding);

} // namespace TextFileCodec

} // namespace quobra
