#pragma once

#include <QByteArray>
#include <QString>

// Text helpers for paths and separators. Every character match ignores letter case,
// so a lower-case letter belongs to a set that holds its upper-case form.
namespace quobra::StringUtils {

// text without the leading and trailing characters that belong to the set characters.
QString Trim(const QString& text, const QString& characters);

// text without suffix at its end when it ends with it; otherwise text unchanged.
QString Chop(const QString& text, const QString& suffix);

// text with every run of two or more of a set character c collapsed to c itself.
QString Squeeze(const QString& text, const QString& characters);

// Appends text as UTF-8 to out, as out += text.toUtf8() does; plain ASCII text (most log lines)
// goes straight in, without a converted copy.
void AppendUtf8(QByteArray& out, QStringView text);
// text with each CR LF and each lone CR made LF.
QString WithLineFeeds(QString text);
// AppendUtf8 of WithLineFeeds(text), in one pass for ASCII text.
void AppendUtf8LineFeeds(QByteArray& out, QStringView text);

} // namespace quobra::StringUtils
