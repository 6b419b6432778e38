#pragma once

#include <QList>
#include <QString>

// The decisions of printing an editor's text: the header's title and page text, and which pages
// of the laid-out text go on sheets of their own.
namespace quobra::EditorPrinting {

// The window title shortened to at most 80 characters: "..." and the longest tail of at most 77
// characters that starts at a "/" (the last character alone when no such tail exists, the whole
// title when it holds no "/").
QString HeaderTitle(const QString& title);

// "Page 3".
QString PageText(int page);

// The pages of a text of pageCount pages that are printed, each on a sheet of its own and in
// order: from firstPage up to lastPage (0 for no limit), once per copy. Pages before firstPage
// take no sheet; a range that starts past the text prints nothing.
QList<int> PagesToPrint(int pageCount, int firstPage, int lastPage, int copies);

} // namespace quobra::EditorPrinting
