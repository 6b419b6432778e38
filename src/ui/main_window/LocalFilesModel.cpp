#include "ui/main_window/LocalFilesModel.h"

#include "util/kyToolbox.h"

namespace quobra {

bool LocalFiles_IsListed(const QFileInfo& item, qint64 hiddenFilesVisible)
{
    const QString name = item.fileName();
    if (name.isEmpty() || name.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) == 0)
        return false;
    if (hiddenFilesVisible == 1)
        return true;
    return hiddenFilesVisible == 0 && !name.startsWith(QLatin1Char('.')) && !item.isHidden();
}

FileRow LocalFiles_Row(const QFileInfo& item)
{
    FileRow row;
    row.Kind = item.isDir() ? FileKind::Folder : (item.isSymLink() ? FileKind::Alias : FileKind::File);
    row.Name = row.Kind == FileKind::File ? item.fileName() : item.fileName().trimmed();
    const Date modified = Date::FromQDateTime(item.lastModified());
    if (modified.IsValid())
        row.Minute = kyToolbox::Date_ConvertToNumber_YMDHM(modified);
    row.Bytes = quint64(qMax<qint64>(item.size(), 0));
    return row;
}

LocalFilesModel::LocalFilesModel(QObject* parent)
    : FileListModelOf(parent)
{
}

int LocalFilesModel::AppendItems(const QFileInfoList& items)
{
    return AppendShown(
        items, [this](const QFileInfo& item) { return LocalFiles_IsListed(item, HiddenFilesVisible); },
        [](const QFileInfo& item) { return LocalFiles_Row(item); });
}

QFileInfo LocalFilesModel::ItemAt(int row) const
{
    const QFileInfo* item = ItemPointer(row);
    return item ? *item : QFileInfo();
}

int LocalFilesModel::RowOf(const QString& absolutePath) const
{
    return FindRow([&](const QFileInfo& item) { return item.absoluteFilePath() == absolutePath; });
}

QString LocalFilesModel::FileNameOf(int row) const
{
    return ItemAt(row).fileName();
}

Date LocalFilesModel::ModificationDateOf(int row) const
{
    return Date::FromQDateTime(ItemAt(row).lastModified());
}

} // namespace quobra
