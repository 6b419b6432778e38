/*
 * Builds, from one TransferProgressState, the status-row line, the server-row text and the done
 * percentage. Compose computes the percentage, an average speed from the ticks since the file
 * started, and an "n/m " item prefix when the queue holds more than one item. It then picks the
 * verb and fills its placeholder twice: through TransferProgress_LineHead for the status line,
 * which adds the amounts, and directly for the row text. Sizes and speeds are formatted by
 * ListTexts::Number patterns with the localized unit names.
 */
#include "ui/main_window/TransferProgressText.h"

#include "texts/GenericStrings.h"
#include "texts/kStatus.h"
#include "ui/main_window/ListTexts.h"

#include <algorithm>

namespace quobra {

namespace {

// Binary units: 1 KB is 1024 bytes and 1 MB is 1024 KB.
constexpr double kKB = 1024.0;
constexpr double kMB = 1048576.0;

QString Speed(double bytesPerSecond)
{
    QString figure;
    // Strictly greater, unlike TransferProgress_Amount's test: exactly 1048576 bytes per second
    // reads "(1,024 KB/s)", not MB.
    if (bytesPerSecond > kMB)
        figure = ListTexts::Number(bytesPerSecond / kMB, u"###,###.0") + QLatin1Char(' ') + GenericStrings::kMBytes();
    else if (bytesPerSecond > kKB)
        figure = ListTexts::Number(bytesPerSecond / kKB, u"###,###") + QLatin1Char(' ') + GenericStrings::kKBytes();
    else
        figure = ListTexts::Number(bytesPerSecond, u"###,###") + QLatin1Char(' ') + GenericStrings::kBytes();
    return QLatin1Char('(') + figure + QStringLiteral("/s)");
}

// Rounded up, exactly (no floating-point step past a whole percent), and kept within 0 to 100.
qint64 Percent(qint64 transferred, qint64 fileSize)
{
    // A size of zero or less counts as done, which also avoids dividing by zero.
    if (fileSize <= 0)
        return 100;
    // Worked in 128 bits so done * 100 cannot overflow a qint64; a negative count is taken as 0.
    // Example: 1 of 3 bytes gives (100 + 2) / 3 = 34; more bytes than the size are capped at 100.
    const __int128 done = std::max<qint64>(transferred, 0);
    const __int128 percent = (done * 100 + fileSize - 1) / fileSize;
    return qint64(std::min<__int128>(percent, 100));
}

} // namespace

// Sizes in a transfer line: MB with one decimal from 1 MB on, else whole KB; never bytes.
QString TransferProgress_Amount(qint64 bytes)
{
    const double value = double(bytes);
    // From 1 MB on, one decimal: 1572864 bytes gives 1.5 MB. Below that, whole KB.
    if (value / kMB >= 1)
        return ListTexts::Number(value / kMB, u"###,###.0") + QLatin1Char(' ') + GenericStrings::kMBytes();
    return ListTexts::Number(value / kKB, u"###,###") + QLatin1Char(' ') + GenericStrings::kKBytes();
}

QString TransferProgress_Verb(qint64 processType, const QString& task)
{
    // The process type wins over the task: a copy while Task is "STOR" reads as copying.
    switch (processType) {
    case 1: return kStatus::kStatus_OpeningFile();
    case 2: return kStatus::kStatus_DuplicatingFile();
    case 3: return kStatus::kStatus_MovingFile();
    case 4: return kStatus::kStatus_CopyingFile();
    default: break;
    }
    if (task == QLatin1String("STOR"))
        return kStatus::kStatus_UploadingFile();
    if (task == QLatin1String("RETR"))
        return kStatus::kStatus_DownloadingFile();
    // An empty verb makes both heads empty, though the amounts and speed are still appended.
    return {};
}

QString TransferProgress_LineHead(const QString& verb, const QString& prefix, const QString& fileName)
{
    // With no name, the quoted placeholder is swapped for the prefix and a bare "%1", which then
    // becomes the word File, so no quotes appear. Example: verb "Uploading '%1'", prefix "2/5 ",
    // name "a.txt" gives "Uploading 2/5 'a.txt'".
    if (fileName.isEmpty()) {
        const QString head = ListTexts::ReplaceFirst(verb, u"'%1'", prefix + QStringLiteral("%1"));
        return ListTexts::ReplaceFirst(head, u"%1", GenericStrings::kFile());
    }
    const QString head = ListTexts::ReplaceFirst(verb, u"'%1'", prefix + QStringLiteral("'%1'"));
    return ListTexts::ReplaceFirst(head, u"%1", fileName);
}

TransferProgressText TransferProgress_Compose(const TransferProgressState& state)
{
    TransferProgressText out;
    out.Percent = Percent(state.Transferred, state.FileSize);

    // The tick difference divided by 60 is taken as seconds; when no time has passed, or the ticks
    // run backwards, no speed is shown.
    const double elapsed = double(state.NowTicks - state.StartTicks) / 60.0;
    const QString speed = elapsed > 0 ? Speed(double(state.Transferred) / elapsed) : QString();

    QString prefix;
    if (state.ItemCount > 1)
        prefix = ListTexts::Number(double(state.ItemNumber), u"###,###,###") + QLatin1Char('/')
            + ListTexts::Number(double(state.ItemCount), u"###,###,###") + QLatin1Char(' ');

    const QString verb = TransferProgress_Verb(state.ProcessType, state.Task);
    // The row text has no prefix and no amounts. With no name the quoted placeholder becomes File,
    // with no quotes; with a name only %1 is replaced, so the verb's quotes stay.
    const QString rowHead = state.FileName.isEmpty()
        ? ListTexts::ReplaceFirst(verb, u"'%1'", GenericStrings::kFile())
        : ListTexts::ReplaceFirst(verb, u"%1", state.FileName);
    // The leading space is added only when there is a speed, so no line ends in a stray blank.
    const QString afterSpeed = speed.isEmpty() ? QString() : QLatin1Char(' ') + speed;

    out.StatusLine = TransferProgress_LineHead(verb, prefix, state.FileName) + QStringLiteral(", ")
        + TransferProgress_Amount(state.Transferred) + QLatin1Char('/') + TransferProgress_Amount(state.FileSize) + afterSpeed;
    out.RowText = rowHead + afterSpeed;
    return out;
}

} // namespace quobra
