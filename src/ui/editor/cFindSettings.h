#pragma once

#include <QPointer>
#include <QString>
#include <QTextEdit>

namespace quobra {

// One find request of an editor's plain-text page, shared by the editor and the find window:
// what to find, how, in which range of the text, and what replaces it. Positions and lengths
// count the text's characters from 0.
class cFindSettings
{
public:
    cFindSettings(QTextEdit* textArea, const QString& textToSearch, bool wholeWord, bool caseSensitive,
                  bool selectedTextOnly, qint64 startPosition, qint64 stopPosition, qint64 selectionLength,
                  const QString& replaceAllString)
        : mTextArea(textArea)
        , mTextToSearch(textToSearch)
        , mWholeWord(wholeWord)
        , mCaseSensitive(caseSensitive)
        , mStartPosition(startPosition)
        , mStopPosition(stopPosition)
        , mSelectedTextOnly(selectedTextOnly)
        , mReplaceAllString(replaceAllString)
        , mSelectionLength(selectionLength)
    {
    }

    // The text area searched; none once it has closed.
    QPointer<QTextEdit> mTextArea;
    QString mTextToSearch;
    bool mWholeWord = true;
    bool mCaseSensitive = false;
    // The first and the last position at which a match may start.
    qint64 mStartPosition = 0;
    qint64 mStopPosition = 0;
    bool mSelectedTextOnly = false;
    // The start of the match the last find selected.
    qint64 mCurrentPosition = 0;
    QString mReplaceAllString;
    // The request replaces every match with mReplaceAllString, which may be empty (the matches are
    // then deleted); cleared once the replacing is done, so that the next use only finds.
    bool mReplaceAll = false;
    // The length of the selection a Replace All in the selected text works in.
    qint64 mSelectionLength = 0;
};

} // namespace quobra
