/*
 * Turns stored preference values into popup rows and back, lists the playable WAV files in the XDG
 * sound folders, and picks the sound to play. SizeRowFor and SizeForRow map between point sizes
 * and the size popups' rows. FontRowFor and FontForRow do the same for font names, with "System"
 * as the stored form of Default. ResolveSound accepts only absolute paths to readable RIFF/WAVE
 * files, and SoundToPlay falls back to the built-in resource.
 */
#include "ui/prefs/PrefsChoices.h"

#include "texts/GenericStrings.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/editor/EditorModes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quobra::PrefsChoices {

namespace {

const QString kSoundEnding = QStringLiteral(".wav");

// A readable RIFF/WAVE file: what the sound player plays.
bool IsPlayableSound(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Needs the 12-byte RIFF header: "RIFF", a 4-byte size, then "WAVE" at offset 8.
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace

QStringList SizeRowTexts(bool withLargerSizes)
{
    QStringList rows {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                      QStringLiteral("13")};
    // Five sizes (9 to 13), or eight with 14, 16 and 18 added.
    if (withLargerSizes)
        rows << QStringLiteral("14") << QStringLiteral("16") << QStringLiteral("18");
    return rows;
}

bool ListSizesIncludeLarger(const QString& languageCode)
{
    static const QStringList larger {QStringLiteral("SCH"), QStringLiteral("TCH"), QStringLiteral("JP"),
                                     QStringLiteral("KR"),  QStringLiteral("AR"),  QStringLiteral("HE")};
    // Language codes are compared ignoring case.
    return larger.contains(languageCode, Qt::CaseInsensitive);
}

int SizeRowFor(qint64 size, int rowCount)
{
    static const QList<qint64> bySize {9, 10, 11, 12, 13, 14, 16, 18};
    const qsizetype at = bySize.indexOf(size);
    // 12 stays on the Default row, never the "12" row.
    if (at < 0 || size == 12)
        return 0;
    // A size's index plus 2 skips the Default and separator rows. For example, 14 is index 5 and
    // maps to row 7. In a popup of 7 rows (no larger sizes) that row does not exist, so 0 is
    // returned.
    const int row = int(at) + 2;
    return row < rowCount ? row : 0;
}

qint64 SizeForRow(int row)
{
    // The inverse of SizeRowFor: rows 0 and 1 give 12, row 2 gives 9, and anything out of range
    // gives 12. A size of 12 saved from either the Default or the "12" row reopens on Default.
    static const QList<qint64> byRow {12, 12, 9, 10, 11, 12, 13, 14, 16, 18};
    return row >= 0 && row < byRow.size() ? byRow.at(row) : 12;
}

int FontRowFor(const QString& stored, const QStringList& rows)
{
    // "System" or an empty name selects Default.
    if (stored.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 || stored.isEmpty())
        return 0;
    for (int row = 2; row < rows.size(); ++row) {
        if (rows.at(row).compare(stored, Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

QString FontForRow(const QString& rowText, const QString& defaultText)
{
    // A "-" row text is treated as Default as well.
    if (rowText.isEmpty() || rowText.compare(defaultText, Qt::CaseInsensitive) == 0 || rowText == QLatin1String("-"))
        return QStringLiteral("System");
    return rowText;
}

int ThemeRowFor(const QString& name)
{
    return EditorModes::ThemeNumber(name).value_or(0);
}

QStringList TextFileRows(const QString& commaList)
{
    // Splitting an empty text would yield one empty row, so it returns no rows instead.
    if (commaList.isEmpty())
        return {};
    QStringList rows = commaList.split(QLatin1Char(','));
    DialogFrame::SortAscending(rows);
    return rows;
}

QString SerializeTextFiles(const QStringList& rows)
{
    QStringList kept;
    for (const QString& row : rows) {
        // Blank or all-space entries are dropped, and the rest are trimmed before sorting.
        const QString text = row.trimmed();
        if (!text.isEmpty())
            kept << text;
    }
    DialogFrame::SortAscending(kept);
    return kept.join(QLatin1Char(','));
}

QStringList SoundFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // Follows the XDG base-directory rules. A relative XDG_DATA_HOME is ignored in favour of
    // ~/.local/share, and relative entries of XDG_DATA_DIRS are skipped.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders {home + QStringLiteral("/sounds")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir + QStringLiteral("/sounds"));
    }
    folders.removeDuplicates();
    return folders;
}

QList<SoundRow> FindSounds(const QStringList& folders)
{
    QList<SoundRow> rows;
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        // Without FollowSymlinks the walk never enters a folder through a link.
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList files;
        while (walk.hasNext())
            files << walk.next();
        // Paths are sorted within each folder, so the order does not depend on how the directory
        // is walked.
        files.sort();
        for (const QString& file : files) {
            const QString name = QFileInfo(file).fileName();
            if (!name.endsWith(kSoundEnding, Qt::CaseInsensitive) || !IsPlayableSound(file))
                continue;
            // The label is the name up to its first ".wav" in any case. For example, "Bell.WAV"
            // gives "Bell".
            rows.append({name.left(name.indexOf(kSoundEnding, 0, Qt::CaseInsensitive)), QFileInfo(file).absoluteFilePath()});
        }
    }
    // A stable sort keeps folder order among labels that are equal when case is ignored.
    std::stable_sort(rows.begin(), rows.end(), [](const SoundRow& a, const SoundRow& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString BuiltInSound()
{
    // A Qt resource path, which is why ResolveSound's file checks never apply to it.
    return QStringLiteral(":/sounds/Sound_RedAlert.wav");
}

QString ResolveSound(const QString& stored)
{
    const QString& path = stored;
    // A blank value, Default, a relative path, anything that is not a file, or a non-RIFF/WAVE
    // file resolves to an empty string.
    if (path.trimmed().isEmpty() || path.compare(GenericStrings::kDefault(), Qt::CaseInsensitive) == 0
        || !QDir::isAbsolutePath(path) || !QFileInfo(path).isFile() || !IsPlayableSound(path))
        return QString();
    return path;
}

QString SoundToPlay(const QString& stored)
{
    // Any value that does not resolve plays the built-in sound.
    const QString file = ResolveSound(stored);
    return file.isEmpty() ? BuiltInSound() : file;
}

} // namespace quobra::PrefsChoices
