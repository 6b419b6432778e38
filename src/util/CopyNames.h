#pragma once

#include <QString>

#include <functional>

// The names copies get, one rule for every list that duplicates something: accounts, remote
// entries and local items.
namespace quobra::CopyNames {

// The mark a copy's name gets: " - " and the copy word for Russian written left to right, a
// blank and the copy word otherwise.
QString Mark(const QString& languageCode, bool rightToLeft, const QString& copyWord);

// Answers whether a name is in use (compared as the caller's list compares names).
using NameTaken = std::function<bool(const QString& name)>;

// A free name for a copy of name, taken whole (an account's name). Trailing white space goes;
// "Work" gives "Work Copy", then "Work Copy 1" ...; "Work Copy" numbers on ("Work Copy 1");
// "Work Copy 3" tries "Work Copy" first and then goes on from 4. The number ends up in counter,
// which also starts the numbering: it runs on from item to item of one command.
QString NextName(const QString& name, const QString& mark, qint64& counter, const NameTaken& taken);

// The same for a file or folder name: the mark goes before the extension (the text from the last
// "."), so "report.txt" gives "report Copy.txt" and ".htaccess" gives " Copy.htaccess".
QString DuplicateName(const QString& name, const QString& mark, qint64& counter, const NameTaken& taken);

} // namespace quobra::CopyNames
