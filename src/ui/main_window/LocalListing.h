#pragma once

#include "ui/main_window/LocalFilesModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quobra {

// One local folder read for the local list. A folder of up to kAtOnce children is read at once;
// a larger one goes on between the window's events, so the window keeps answering. The rows go
// to the list in one block when the whole folder is read. Deleting the listing stops it: a
// listing superseded by another, or whose window closes, adds nothing anywhere.
class LocalListing : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAtOnce = 200;

    // hiddenFilesVisible: App.Prefs_FileLocalListHiddenFilesVisible, as the listing rule reads it.
    LocalListing(const QString& path, qint64 hiddenFilesVisible, QObject* parent);
    ~LocalListing() override;

    // Reads the first children: true when that was the whole folder. Otherwise the rest follows
    // between events and Finished comes at the end.
    bool Start();

    const QString& Path() const { return FolderPath; }
    // The rows read, in the order the file system gives them; taken by the list at the end.
    std::deque<FileRow>& Rows() { return MadeRows; }
    std::deque<LocalFileItem>& Items() { return MadeItems; }

    // What the window asked to have selected again once the rows are in (exact paths), and the
    // scroll position to go back to; none unless set.
    QStringList Reselect;
    int ScrollTo = -1;
    bool KeepSelection = false;

Q_SIGNALS:
    void Finished();

private:
    // Reads up to count children; true once the folder is read to its end.
    bool Read(int count);
    void Continue();

    QString FolderPath;
    qint64 HiddenFilesVisible = 0;
    std::unique_ptr<LocalFolderReader> Children;
    std::deque<FileRow> MadeRows;
    std::deque<LocalFileItem> MadeItems;
};

} // namespace quobra
