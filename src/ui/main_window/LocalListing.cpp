#include "ui/main_window/LocalListing.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTimer>

namespace quobra {

namespace {

// Between events a listing reads for about this long before it lets the window go on.
constexpr qint64 kSliceMilliseconds = 12;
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
    // "//" and a trailing "/" name the same folder as the clean path; children get clean paths.
    Children = std::make_unique<QDirIterator>(QDir::cleanPath(FolderPath),
                                              QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (Read(kAtOnce))
        return true;
    QTimer::singleShot(0, this, &LocalListing::Continue);
    return false;
}

bool LocalListing::Read(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!Children->hasNext())
            return true;
        const QFileInfo item = Children->nextFileInfo();
        if (!LocalFiles_IsListed(item, HiddenFilesVisible))
            continue;
        MadeRows.push_back(LocalFiles_Row(item));
        MadeItems.push_back(LocalFiles_Item(item));
    }
    return !Children->hasNext();
}

void LocalListing::Continue()
{
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < kSliceMilliseconds) {
        if (Read(kSliceStep)) {
            Children.reset();
            Q_EMIT Finished();
            return;
        }
    }
    QTimer::singleShot(0, this, &LocalListing::Continue);
}

} // namespace quobra
