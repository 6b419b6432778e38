/*
 * Defines the transfer client's texts as one-line lookups: each function passes
 * QCoreApplication::translate the context "Multilingua", its English text and its own name as the
 * disambiguation, and returns whatever the installed translators yield. When no installed
 * translator has a matching entry, translate returns the English text unchanged. The functions
 * hold no state and do not depend on each other. A call made before a translator is installed
 * returns English, and a string fetched earlier keeps its earlier wording.
 */
#include "texts/Multilingua.h"

#include <QCoreApplication>

// The language argument is accepted for every text and not used: the installed
// catalogue decides the language.
namespace quobra::Multilingua {

// The English text and the disambiguation together form the lookup key. Editing "FTP" here leaves
// existing catalogue entries unmatched, and every language then falls back to the new English
// until the catalogues are updated.
QString kProtocol_FTP(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "FTP", "kProtocol_FTP");
}

// The returned text is only "FTPES"; the TLS in the function name does not appear in it.
QString kProtocol_FTPES_TLS(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "FTPES", "kProtocol_FTPES_TLS");
}

QString kProtocol_FTPS_TLS(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "FTPS", "kProtocol_FTPS_TLS");
}

QString kNewServerBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "New Server", "kNewServerBtn");
}

QString kServer(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Server", "kServer");
}

QString kNameLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Name:", "kNameLabel");
}

QString kPassiveMode(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Passive mode", "kPassiveMode");
}

QString kExtension(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Extension", "kExtension");
}

QString kTextFilesLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Text Files:", "kTextFilesLabel");
}

QString kLastConnection(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Last Connection", "kLastConnection");
}

// As in every Label text here, the trailing colon belongs to the English source, so a catalogue
// may use another mark, such as a full-width colon.
QString kCommandLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Command:", "kCommandLabel");
}

QString kHomeDirectory(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Home Directory", "kHomeDirectory");
}

QString kDirectory(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Directory", "kDirectory");
}

QString kTaskCompleteSoundLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Task complete sound:", "kTaskCompleteSoundLabel");
}

QString kTransfers(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Transfers", "kTransfers");
}

QString kCalculateSizeBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Calculate Size", "kCalculateSizeBtn");
}

QString kMoveBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Move", "kMoveBtn");
}

QString kDesktop(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Desktop", "kDesktop");
}

// This text differs from kMoveBtn only by its three trailing full stops. The two stay separate
// entries because their English texts and disambiguations differ.
QString kMoveAsBtn(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Move...", "kMoveAsBtn");
}

QString kParentDirectory(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Parent Directory", "kParentDirectory");
}

QString kLocalFiles(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Local Files", "kLocalFiles");
}

QString kHomeFolder(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Home Folder", "kHomeFolder");
}

QString kDownloads(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Downloads", "kDownloads");
}

// The double quotes are escaped in the C++ literal and are part of the text. A caller that fills
// it with QString::arg("notes.txt") gets Where is "notes.txt"? in English.
QString kWhereIs(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Where is \"%1\"?", "kWhereIs");
}

QString kTextEditorLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Text Editor:", "kTextEditorLabel");
}

QString kSizeLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Size:", "kSizeLabel");
}

QString kDropYourHTMLFileHere(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Drop your HTML file here", "kDropYourHTMLFileHere");
}

QString kProtocol_SFTP(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "SFTP", "kProtocol_SFTP");
}

QString kNone(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "None", "kNone");
}

QString kSecurityLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Security:", "kSecurityLabel");
}

QString kAuthentication(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Authentication", "kAuthentication");
}

QString kStayConnected(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Stay connected", "kStayConnected");
}

// kSettings has no colon and no trailing full stops, unlike the menu caption of the same word in
// the SpecificMenus context; the two contexts keep them as separate entries.
QString kSettings(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Settings", "kSettings");
}

QString kLoginUsing(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Login using:", "kLoginUsing");
}

QString kAnonymous(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Anonymous", "kAnonymous");
}

QString kKeyFile(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Key File", "kKeyFile");
}

QString kInitialPath(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Initial Path", "kInitialPath");
}

QString kFavoritePathsLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Favorite Paths:", "kFavoritePathsLabel");
}

// This is the label form of kKeyFile. The colon is part of the English source text, so each
// catalogue supplies its own punctuation for each of the two forms.
QString kKeyFileLabel(const QString& /*language*/)
{
    return QCoreApplication::translate("Multilingua", "Key File:", "kKeyFileLabel");
}

} // namespace quobra::Multilingua
