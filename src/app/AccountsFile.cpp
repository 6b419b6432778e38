/*
 * Converts accounts to and from the Accounts file's text: one UTF-8 line per account, with sixteen
 * tab-separated fields in a fixed order. Server_Serialize and Server_Deserialize handle one line
 * each. Parse splits the bytes with Lines, deserializes each line that is not blank and renames
 * IDs that repeat; Text joins the serialized lines. Read creates an empty file when none exists
 * and otherwise parses the file, and Write hands the text to AtomicFile. FitsOnLine is the check
 * callers run before storing an account, because a tab or line break in a field would shift or
 * split its line.
 */
#include "app/AccountsFile.h"

#include "app/AtomicFile.h"
#include "platform/TextValue.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <initializer_list>

namespace quobra::AccountsFile {

namespace {

constexpr int kFieldCount = 16;

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The code a field names when its value is exactly one of the allowed codes ("1.0" is 1,
// "1.5" is none of them); 0 otherwise.
qint64 Code(QStringView field, std::initializer_list<qint64> allowed)
{
    const double value = Val(field);
    for (const qint64 code : allowed) {
        // An unknown code, such as 3 among the protocols, gives 0, so the value falls back to 0
        // instead of being kept.
        if (value == double(code))
            return code;
    }
    return 0;
}

bool BreaksLine(QStringView text)
{
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

QString Server_Serialize(const FTP_Server& account)
{
    // Paths are joined by tabs and then base64-encoded, so the tabs inside never split the line's
    // fields. No paths give an empty field.
    const QString paths = account.Paths.isEmpty()
        ? QString()
        : QString::fromLatin1(account.Paths.join(QLatin1Char('\t')).toUtf8().toBase64());
    // This order is the 1-based field numbering that Server_Deserialize reads. Field 8 is BaseURL
    // and field 14 is SelectedSecurity.
    const QStringList fields {
        account.Name,
        account.Address,
        QString::number(account.Port),
        account.InitialPath,
        Flag(account.TransferMode),
        account.UserID,
        account.Password,
        account.BaseURL,
        QString::number(account.Protocol),
        paths,
        account.LastModified ? account.LastModified->SQLDateTime() : QString(),
        Flag(account.HiddenFilesVisible),
        account.UniqueID,
        QString::number(account.SelectedSecurity),
        Flag(account.StayConnected),
        QString::number(account.LoginUsing),
    };
    return fields.join(QLatin1Char('\t'));
}

FTP_ServerPtr Server_Deserialize(const QString& line, bool* newIDGiven)
{
    const Date readAt = Date::Now();
    const QList<QStringView> parts = QStringView(line).split(QLatin1Char('\t'));
    // A line with fewer fields gives empty views for the missing ones; for example, a 13-field
    // line reads fields 14 to 16 as empty and gets their defaults.
    auto field = [&](int number) { return number <= parts.size() ? parts[number - 1] : QStringView(); };

    QString paths;
    if (!field(10).isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(field(10).toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        // Invalid base64 leaves the paths empty instead of decoding part of them.
        if (decoded)
            paths = QString::fromUtf8(*decoded);
    }

    // A missing or unreadable date becomes the time of reading, so every loaded account has a
    // LastModified object.
    auto lastModified = std::make_shared<Date>(readAt);
    Date stored;
    if (stored.SetSQLDateTime(field(11).toString()) && stored.IsValid())
        *lastModified = stored;

    QString uniqueID = field(13).toString();
    // The flag, when a pointer is given, lets AccountList know the file needs writing again with
    // the new ID.
    if (uniqueID.isEmpty()) {
        uniqueID = FTP_Server::CreateUniqueID();
        if (newIDGiven)
            *newIDGiven = true;
    }

    // A boolean field is true only for the exact text "1".
    return std::make_shared<FTP_Server>(
        field(1).toString(), field(2).toString(), ValInt(field(3)), paths, field(4).toString(),
        field(5) == u"1", field(6).toString(), field(7).toString(),
        Code(field(9), {FTP_Server::ProtocolFTP, FTP_Server::ProtocolFTPES, FTP_Server::ProtocolFTPS,
                        FTP_Server::ProtocolSFTP}),
        Code(field(14), {0, 1, 4, 5, 6, 99}), field(8).toString(), lastModified, field(12) == u"1",
        field(15) == u"1",
        Code(field(16), {FTP_Server::LoginPassword, FTP_Server::LoginKeyFile, FTP_Server::LoginAnonymous}),
        uniqueID);
}

QStringList Lines(const QByteArray& content)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = content.size();
    // Splits on LF, CR or CRLF, counting CRLF as one break. Each line is decoded separately, and a
    // last line without a break is kept.
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(QString::fromUtf8(content.mid(start, i - start)));
        if (c == '\r' && i + 1 < size && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString::fromUtf8(content.mid(start)));
    return lines;
}

bool FitsOnLine(const FTP_Server& account)
{
    for (const QString* text : {&account.Name, &account.Address, &account.InitialPath, &account.UserID,
                                &account.Password, &account.BaseURL, &account.UniqueID}) {
        if (BreaksLine(*text))
            return false;
    }
    // Paths are joined with tabs before encoding, so a tab inside one path would split it in two
    // on reading. Other line breaks survive because the field is base64.
    for (const QString& path : account.Paths) {
        if (path.contains(QLatin1Char('\t')))
            return false;
    }
    return true;
}

Content Parse(const QByteArray& content)
{
    Content result;
    QSet<QString> ids;
    for (const QString& line : Lines(content)) {
        // Blank lines are skipped, so they never become empty accounts.
        if (line.trimmed().isEmpty())
            continue;
        FTP_ServerPtr account = Server_Deserialize(line, &result.NewIDsGiven);
        // Accounts are told apart by their ID: a copied line must not share one.
        while (ids.contains(account->UniqueID.toUpper())) {
            account->UniqueID = FTP_Server::CreateUniqueID();
            result.NewIDsGiven = true;
        }
        ids.insert(account->UniqueID.toUpper());
        result.Accounts.append(std::move(account));
    }
    return result;
}

QByteArray Text(const QList<FTP_ServerPtr>& accounts)
{
    QByteArray text;
    for (const FTP_ServerPtr& account : accounts) {
        // Every line ends with LF, so an empty list gives an empty file.
        if (!account)
            continue;
        text += Server_Serialize(*account).toUtf8();
        text += '\n';
    }
    return text;
}

bool Read(const QString& path, Content& content)
{
    content = Content();
    const QFileInfo info(path);
    // A dangling symlink counts as present, so it is not replaced; opening it then fails and Read
    // returns false. Only a path that is truly missing gets an empty file and reads as no
    // accounts.
    if (!info.exists() && !info.isSymLink()) {
        AtomicFile::Write(path, QByteArray());
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // An error while reading also counts as unreadable, so a partly read file never yields a
    // partial list that a save could write back.
    if (file.error() != QFileDevice::NoError)
        return false;
    content = Parse(bytes);
    return true;
}

bool Write(const QString& path, const QList<FTP_ServerPtr>& accounts)
{
    return AtomicFile::Write(path, Text(accounts));
}

} // namespace quobra::AccountsFile
