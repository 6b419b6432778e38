/*
 * Turns the settings page's pop-up captions into stored codes and back, decides what a protocol
 * choice does to the port, passive and security controls, and merges a saved page into the list's
 * current account. Each caption lookup runs CodeOf over a table built afresh from the localized
 * texts on every call, so it always compares against the texts in use now. SecurityCode reads its
 * captions from SecurityCaptions, so the two agree row for row, and SecurityRow maps the same
 * codes back to those rows. MergeEdit applies Kept field by field as a three-way merge of the
 * filled page, the saved page and the current record.
 */
#include "ui/main_window/ServerSettings.h"

#include "texts/GenericStrings.h"
#include "texts/Multilingua.h"

namespace quobra::ServerSettings {

namespace {

// Prefixed to each version caption and to Automatic, but not to None or the separators; lookups
// compare whole captions, so the prefix is part of what must match.
const QString kLock = QStringLiteral("\U0001F512");

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The code of the first caption the text equals; 0 for none.
qint64 CodeOf(const QString& caption, const QList<QPair<QString, qint64>>& table)
{
    // Empty table texts are skipped, so the separator rows of SecurityCaptions never match
    // anything, and an empty caption (no selection) finds no code and gives 0; with duplicate
    // texts the first entry wins.
    for (const auto& [text, code] : table) {
        if (!text.isEmpty() && Same(caption, text))
            return code;
    }
    return 0;
}

// Three-way pick, which needs operator== on T: a value the user left as filled yields current's,
// otherwise the page's. Example with Port: base 21, page 21, current 2121 gives 2121 (changed
// elsewhere, kept); base 21, page 990 gives 990.
template <typename T>
T Kept(const T& base, const T& page, const T& current)
{
    return page == base ? current : page;
}

} // namespace

qint64 ProtocolCode(const QString& caption)
{
    return CodeOf(caption, {{Multilingua::kProtocol_FTP(), FTP_Server::ProtocolFTP},
                            {Multilingua::kProtocol_FTPES_TLS(), FTP_Server::ProtocolFTPES},
                            {Multilingua::kProtocol_FTPS_TLS(), FTP_Server::ProtocolFTPS},
                            {Multilingua::kProtocol_SFTP(), FTP_Server::ProtocolSFTP}});
}

QStringList SecurityCaptions()
{
    return {Multilingua::kNone(),
            QString(),
            kLock + QStringLiteral("SSL 2/3"),
            kLock + QStringLiteral("TLS 1.1"),
            kLock + QStringLiteral("TLS 1.2"),
            kLock + QStringLiteral("TLS 1.3"),
            QString(),
            kLock + GenericStrings::kAutomatic()};
}

qint64 SecurityCode(const QString& caption)
{
    const QStringList rows = SecurityCaptions();
    // Row-to-code table: row 0 gives 0, rows 2 to 5 give 1, 4, 5 and 6, row 7 gives 99; rows 1 and
    // 6 are the empty separators and are left out. SecurityRow must stay its inverse.
    return CodeOf(caption, {{rows[0], 0}, {rows[2], 1}, {rows[3], 4}, {rows[4], 5}, {rows[5], 6}, {rows[7], 99}});
}

qint64 LoginCode(const QString& caption)
{
    return CodeOf(caption, {{GenericStrings::kPassword(), FTP_Server::LoginPassword},
                            {Multilingua::kKeyFile(), FTP_Server::LoginKeyFile},
                            {Multilingua::kAnonymous(), FTP_Server::LoginAnonymous}});
}

int SecurityRow(qint64 securityCode)
{
    // Inverse of SecurityCode's table, with kSecurityAutomaticRow equal to 7, the Automatic row.
    // Any other code, 2 for example, shows row 0 (None).
    switch (securityCode) {
    case 1: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 99: return kSecurityAutomaticRow;
    default: return 0;
    }
}

ProtocolLook ProtocolLookOf(qint64 protocolCode)
{
    // Fields in order are PortText, Passive, PassiveEnabled, SecurityEnabled. FTPES and FTPS give
    // port 21 with passive forced on and its switch disabled; SFTP gives 22 with passive forced
    // off; anything else, an unknown code 0 included, gives 21, leaves passive alone and disables
    // security.
    switch (protocolCode) {
    case FTP_Server::ProtocolFTPES:
    case FTP_Server::ProtocolFTPS:
        return {QStringLiteral("21"), true, false, true};
    case FTP_Server::ProtocolSFTP:
        return {QStringLiteral("22"), false, false, true};
    default:
        return {QStringLiteral("21"), std::nullopt, true, false};
    }
}

FTP_ServerPtr MergeEdit(const FTP_Server& base, const FTP_Server& page, const FTP_Server& current,
                        const std::optional<QString>& pickedPath)
{
    // The last connection is copied from current so a Save never moves it; only when current has
    // none is it stamped now. A new Date is made so the merged account does not share current's
    // object.
    auto lastModified = current.LastModified ? std::make_shared<Date>(*current.LastModified)
                                             : std::make_shared<Date>(Date::Now());
    // Computed once because it is used twice: joined with TAB for the constructor, then assigned
    // whole below.
    const QStringList paths = Kept(base.Paths, page.Paths, current.Paths);
    // InitialPath and UniqueID are not merged: the path is the picked one or current's, and the ID
    // is always current's, so the result replaces the same account.
    auto account = std::make_shared<FTP_Server>(
        Kept(base.Name, page.Name, current.Name), Kept(base.Address, page.Address, current.Address),
        Kept(base.Port, page.Port, current.Port), paths.join(QLatin1Char('\t')),
        pickedPath.value_or(current.InitialPath),
        Kept(base.TransferMode, page.TransferMode, current.TransferMode),
        Kept(base.UserID, page.UserID, current.UserID), Kept(base.Password, page.Password, current.Password),
        Kept(base.Protocol, page.Protocol, current.Protocol),
        Kept(base.SelectedSecurity, page.SelectedSecurity, current.SelectedSecurity),
        Kept(base.BaseURL, page.BaseURL, current.BaseURL), lastModified,
        Kept(base.HiddenFilesVisible, page.HiddenFilesVisible, current.HiddenFilesVisible),
        Kept(base.StayConnected, page.StayConnected, current.StayConnected),
        Kept(base.LoginUsing, page.LoginUsing, current.LoginUsing), current.UniqueID);
    // Exactly the folders kept, also where joining and splitting would change them.
    account->Paths = paths;
    return account;
}

} // namespace quobra::ServerSettings
