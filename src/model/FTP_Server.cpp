/*
 * Holds one server account's settings and derives its connection security from codes rather than
 * taking it as input. Both constructors end in DeriveSecurity, so SecurityType and Secure always
 * follow SelectedSecurity and Protocol. CreateUniqueID builds identifiers from the current time
 * plus random characters.
 */
#include "model/FTP_Server.h"

#include "platform/Exceptions.h"

#include <QRandomGenerator>

namespace quobra {

FTP_Server::FTP_Server(const QString& name, const QString& address, qint64 port, const QString& paths,
                       const QString& initialPath, bool transferMode, const QString& userID,
                       const QString& password, qint64 protocol, qint64 selectedSecurity,
                       const QString& baseURL, std::shared_ptr<Date> lastModified,
                       bool hiddenFilesVisible, bool stayConnected, qint64 loginUsing,
                       const QString& uniqueID)
    : Address(address)
    , Port(port)
    , InitialPath(initialPath)
    , UserID(userID)
    , Password(password)
    , TransferMode(transferMode)
    , Protocol(protocol)
    , BaseURL(baseURL)
    , Name(name)
    , LastModified(std::move(lastModified))
    , HiddenFilesVisible(hiddenFilesVisible)
    , UniqueID(uniqueID)
    , SelectedSecurity(selectedSecurity)
    , StayConnected(stayConnected)
    , LoginUsing(loginUsing)
{
    // QString::split on an empty string yields one empty element, so an empty paths text is left
    // as an empty list; otherwise each tab-separated part becomes one path.
    if (!paths.isEmpty())
        Paths = paths.split(QLatin1Char('\t'));
    DeriveSecurity();
}

// Index and UniqueID are not copied and keep their defaults; Secure and SecurityType are
// recomputed from the copied codes rather than taken from the source.
FTP_Server::FTP_Server(const FTP_Server* source)
{
    if (!source)
        return;
    Name = source->Name;
    Address = source->Address;
    Port = source->Port;
    InitialPath = source->InitialPath;
    TransferMode = source->TransferMode;
    UserID = source->UserID;
    Password = source->Password;
    Protocol = source->Protocol;
    SelectedSecurity = source->SelectedSecurity;
    BaseURL = source->BaseURL;
    HiddenFilesVisible = source->HiddenFilesVisible;
    StayConnected = source->StayConnected;
    LoginUsing = source->LoginUsing;
    Paths = source->Paths; // implicitly shared, detaches on the first change to either list
    DeriveSecurity();
    if (source->LastModified) {
        // A new Date filled from the source's SQL text, so a later UpdateDate on either server
        // leaves the other's date untouched.
        LastModified = std::make_shared<Date>();
        LastModified->SetSQLDateTime(source->LastModified->SQLDateTime());
    }
}

// Codes 0 and 1 both give 1, 6 and 99 both give 6, and 4 and 5 give themselves; any other code,
// such as 2, returns current unchanged.
qint64 FTP_Server::SecurityTypeFor(qint64 selectedSecurity, qint64 current)
{
    switch (selectedSecurity) {
    case 0:
    case 1:
        return 1;
    case 4:
        return 4;
    case 5:
        return 5;
    case 6:
    case 99:
        return 6;
    default:
        return current;
    }
}

void FTP_Server::DeriveSecurity()
{
    SecurityType = SecurityTypeFor(SelectedSecurity, SecurityType);
    // For protocol 3 or any unlisted code, Secure keeps whatever value it already had.
    if (Protocol == ProtocolFTP || Protocol == ProtocolFTPES)
        Secure = false;
    else if (Protocol == ProtocolFTPS)
        Secure = true;
}

void FTP_Server::UpdateDate(const Date& newDate)
{
    // The shared Date object is changed in place rather than replaced; with no Date there is
    // nothing to update, so it throws.
    if (!LastModified)
        throw NilObjectException(QStringLiteral("FTP_Server.LastModified"));
    LastModified->SetSQLDateTime(newDate.SQLDateTime());
}

void FTP_Server::SetIndex(qint64 value)
{
    Index = value;
}

void FTP_Server::SetHiddenFilesVisibility(bool visible)
{
    HiddenFilesVisible = visible;
}

QString FTP_Server::CreateUniqueID()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString id = Date::Now().SQLDateTime();
    id.remove(QLatin1Char('-')).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    // bounded(36) yields 0 to 35, the indexes of the 36 letters and digits, so the array's
    // terminating null is never picked.
    for (int i = 0; i < 10; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]);
    return id;
}

} // namespace quobra
