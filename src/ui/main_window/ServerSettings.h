#pragma once

#include "model/FTP_Server.h"

#include <QString>
#include <QStringList>

#include <optional>

// The settings page's decisions that need no widget: what its pop-ups' captions mean, what a
// protocol does to the other controls, and how a saved page becomes the account it was filled
// from.
namespace quobra::ServerSettings {

// The codes the pop-ups' captions stand for (letter case ignored); a caption that is none of
// them, a separator or no selection gives 0.
qint64 ProtocolCode(const QString& caption);
qint64 SecurityCode(const QString& caption);
qint64 LoginCode(const QString& caption);
// The security pop-up's row that shows a stored code; 0 (None) for a code it has no row for.
int SecurityRow(qint64 securityCode);

// The security pop-up's rows: None, a separator, four versions, a separator, Automatic.
QStringList SecurityCaptions();
constexpr int kSecurityAutomaticRow = 7;

// What choosing a protocol does to the page.
struct ProtocolLook
{
    QString PortText;
    // The passive switch's value, when the protocol sets it; otherwise it keeps its own.
    std::optional<bool> Passive;
    bool PassiveEnabled = true;
    // Security: FTP shows None, disabled; the TLS protocols (and SFTP) are enabled and turn
    // None into Automatic.
    bool SecurityEnabled = false;
};
ProtocolLook ProtocolLookOf(qint64 protocolCode);

// The account a saved page makes of an existing account. base is the page as it was filled,
// page the page at Save, current the list's record now (another window may have changed it in
// between). A value the user left as it was filled keeps current's value, so an untouched
// Save changes nothing and a change made elsewhere is not undone; a value the user changed
// is the page's. The account keeps its ID and last connection; the initial folder is
// pickedPath when the user picked one, else current's.
FTP_ServerPtr MergeEdit(const FTP_Server& base, const FTP_Server& page, const FTP_Server& current,
                        const std::optional<QString>& pickedPath);

} // namespace quobra::ServerSettings
