/*
 * Reads one folder's children through a LocalFolderReader into the row and item deques, skipping
 * what the hidden-files rule does not list. Start reads up to kAtOnce entries at once; when more
 * remain it schedules Continue, which reads in steps of kSliceStep until about kSliceMilliseconds
 * have passed and then schedules itself again. When the reader reaches the end, Continue drops the
 * reader and emits Finished, leaving the rows in Rows and Items for the list to take.
 */
#include "ui/main_window/LocalListing.h"

#include <QElapsedTimer>
#include <QTimer>

namespace quobra {

namespace {

// Between events a listing reads for about this long before it lets the window go on.
constexpr qint64 kSliceMilliseconds = 12;
// Entries read between looks at the timer, so a slice can run past kSliceMilliseconds by up to one
// step.
constexpr int kSliceStep = 256;

} // namespace

LocalListing::LocalListing(const QString& path, qint64 hiddenFilesVisible, QObject* parent)
    : QObject(parent)
    , FolderPath(path)
    , HiddenFilesVisible(hiddenFilesVisible)
{
}

LocalListing::~LocalListing() = default;

bool LocalListing::Start()
{
    Children = std::make_unique<LocalFolderReader>(FolderPath);
    if (Read(kAtOnce))
        return true;
    // With this as the context object, deleting the listing before the timer fires cancels the
    // call, so nothing more is read.
    QTimer::singleShot(0, this, &LocalListing::Continue);
    return false;
}

bool LocalListing::Read(int count)
{
    LocalEntry entry;
    for (int i = 0; i < count; ++i) {
        if (!Children->Next(&entry))
            return true;
        // Skipped entries still count toward count, so kAtOnce limits entries read, not rows made.
        if (!LocalFiles_IsListed(entry, HiddenFilesVisible))
            continue;
        auto [keys, kept] = LocalFiles_Row(entry);
        MadeRows.push_back(std::move(keys));
        MadeItems.push_back(std::move(kept));
    }
    return Children->AtEnd();
}

void LocalListing::Continue()
{
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < kSliceMilliseconds) {
        if (Read(kSliceStep)) {
            // The reader is released before Finished, so no folder stays open while handlers take
            // the rows.
            Children.reset();
            Q_EMIT Finished();
            return;
        }
    }
    QTimer::singleShot(0, this, &LocalListing::Continue);
}

} // namespace quobra
