#pragma once

#include "model/FTP_DirectoryItem.h"

#include <functional>

namespace quobra {

// Turns one listing line (without its line end) into an entry: Unix long-listing lines
// always give one; DOS lines (those starting with a digit) give none when cut short.
// Keeps nothing between lines but a cache of the clock; use one parser per caller.
class FTP_DirectoryItemParser
{
public:
    using Clock = std::function<Date()>;

    FTP_DirectoryItemParser() = default;
    // Tests inject "now" to pin the year of "Mon DD HH:MM" dates.
    explicit FTP_DirectoryItemParser(Clock now) : Now(std::move(now)) {}

    FTP_DirectoryItemPtr Parse(QStringView line) const;

private:
    FTP_DirectoryItemPtr Parse_Unix(QStringView line) const;
    FTP_DirectoryItemPtr Parse_MSDOS(QStringView line) const;
    Date CurrentDate() const;

    Clock Now;
    mutable qint64 CachedSecond = -1;
    mutable Date CachedNow;
};

} // namespace quobra
