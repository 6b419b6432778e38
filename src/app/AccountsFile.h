#pragma once

#include "model/FTP_Server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The Accounts file: one account per line, 16 TAB-separated fields, UTF-8.
// Plain functions with no state; the shared account list (AccountList) does the bookkeeping.
namespace quobra::AccountsFile {

// The account's line, without a line end.
QString Server_Serialize(const FTP_Server& account);

// A record for one line. Every line gives one: bad fields fall back to their defaults and
// missing ones read as empty. An empty unique ID gets a new one and sets *newIDGiven.
FTP_ServerPtr Server_Deserialize(const QString& line, bool* newIDGiven = nullptr);

// Lines of a text ended by LF, CR or CR LF, without their line ends; no trailing empty line.
QStringList Lines(const QByteArray& content);

// Values that cannot be stored: a TAB, CR or LF in a text field, or a TAB in a favourite
// folder (the folders are joined by TAB), would shift or split the line when read back.
bool FitsOnLine(const FTP_Server& account);

struct Content
{
    QList<FTP_ServerPtr> Accounts;
    // An account got a new unique ID (none, or one that an earlier line already holds), so
    // the file should be written again.
    bool NewIDsGiven = false;
};

// Every non-blank line of the text, in order.
Content Parse(const QByteArray& content);
// The whole file: each account's line followed by LF.
QByteArray Text(const QList<FTP_ServerPtr>& accounts);

// Reads the file at path, creating it empty (mode 0600) when it does not exist. False when
// the file exists but cannot be read; content is then empty.
bool Read(const QString& path, Content& content);
// Replaces the file atomically with mode 0600. False when it could not be written; the old
// file then stays as it was.
bool Write(const QString& path, const QList<FTP_ServerPtr>& accounts);

} // namespace quobra::AccountsFile
