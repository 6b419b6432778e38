#pragma once

#include <QString>

namespace quobra {

// Where one file of a transfer stands, as the window counts it chunk by chunk.
struct TransferProgressState
{
    QString FileName;          // the engine's current item; may be empty
    qint64 Transferred = 0;    // bytes of this file counted so far, this chunk included
    qint64 FileSize = 0;       // the file's size as the engine holds it
    QString Task;              // "STOR" uploading, "RETR" downloading
    qint64 ProcessType = 0;    // Dlg_Main::Status_ProcessType: 1 open, 2 duplicate, 3 move, 4 copy
    qint64 ItemNumber = 0;     // 1-based position of the item in the engine's queue
    qint64 ItemCount = 0;      // entries in that queue
    qint64 StartTicks = 0;     // Ticks() when the file started
    qint64 NowTicks = 0;       // Ticks() now
};

// What the window shows for it.
struct TransferProgressText
{
    // "Downloading 2/5 'report.pdf', 1.5 MB/3.4 MB (512 KB/s)": the status row.
    QString StatusLine;
    // "Uploading 'notes.txt' (128 KB/s)": a server row's background upload.
    QString RowText;
    // Done, rounded up, within 0 to 100; an empty file is done.
    qint64 Percent = 0;
};

// The texts and percentage for the status row and a server row. The speed is the average over
// the file so far; before any time has passed no speed is shown.
TransferProgressText TransferProgress_Compose(const TransferProgressState& state);

// An amount of a file as the transfer line shows it: "2,097.6 MB" from 1 MB on, else "64 KB".
QString TransferProgress_Amount(qint64 bytes);

// The verb with its "%1" placeholder: opening, duplicating, moving or copying by the process
// type, else uploading or downloading by the task; empty when none applies.
QString TransferProgress_Verb(qint64 processType, const QString& task);

// The status row's head: the item prefix ("2/5 ") goes just before the quoted name, and an empty
// name reads "File" without quotes.
QString TransferProgress_LineHead(const QString& verb, const QString& prefix, const QString& fileName);

} // namespace quobra
