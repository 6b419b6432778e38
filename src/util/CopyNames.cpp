#include "util/CopyNames.h"

#include <QStringList>

namespace quobra::CopyNames {

namespace {

QString WithoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// A copy's number: digits only, few enough to count on from without overflowing.
bool IsCopyNumber(const QString& word)
{
    if (word.isEmpty() || word.size() > 18)
        return false;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString Mark(const QString& languageCode, bool rightToLeft, const QString& copyWord)
{
    if (languageCode.compare(QLatin1String("RU"), Qt::CaseInsensitive) == 0 && !rightToLeft)
        return QStringLiteral(" - ") + copyWord;
    return QLatin1Char(' ') + copyWord;
}

QString NextName(const QString& name, const QString& mark, qint64& counter, const NameTaken& taken)
{
    QString base = WithoutTrailingSpace(name);
    // A numbered copy ("Work Copy 3") goes on from its number. The Russian mark holds a blank,
    // so no single word equals it and such a name is copied like any other.
    const QStringList words = base.split(QLatin1Char(' '));
    if (words.size() >= 2 && words.at(words.size() - 2).compare(mark.trimmed(), Qt::CaseInsensitive) == 0
        && IsCopyNumber(words.last())) {
        counter = words.last().toLongLong();
        base = WithoutTrailingSpace(base.chopped(words.last().size()));
    } else if (!base.endsWith(mark, Qt::CaseInsensitive)) {
        base += mark;
    }

    QString candidate = base;
    while (taken(candidate)) {
        ++counter;
        candidate = base + QLatin1Char(' ') + QString::number(counter);
    }
    return candidate;
}

QString DuplicateName(const QString& name, const QString& mark, qint64& counter, const NameTaken& taken)
{
    QString stem = WithoutTrailingSpace(name);
    QString extension;
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        extension = stem.mid(dot);
        stem.truncate(dot);
    }
    return NextName(stem, mark, counter, [&](const QString& candidate) { return taken(candidate + extension); })
        + extension;
}

} // namespace quobra::CopyNames
