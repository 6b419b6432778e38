/*
 * Declares the texts of the transfer client's server, path, transfer and login settings, one
 * function per text, defined in the matching source file. Each call performs a fresh lookup, so a
 * string kept by a caller stays in the language that was current when it was fetched.
 */
#pragma once

#include <QString>

// Words and labels of the file-transfer client; the protocol, security and
// login-method rows are recognised by their text.
// Each text is looked up under the key "Multilingua.<constant>", with the English text
// as the default. "%1" and "%2" come back untouched for the caller to fill in.
namespace quobra::Multilingua {

// Since rows are matched by their text, these protocol texts and kProtocol_SFTP further down must
// stay distinct from each other in every catalogue; otherwise two protocols could not be told
// apart.
QString kProtocol_FTP(const QString& language = QString());
QString kProtocol_FTPES_TLS(const QString& language = QString());
QString kProtocol_FTPS_TLS(const QString& language = QString());
QString kNewServerBtn(const QString& language = QString());
QString kServer(const QString& language = QString());
QString kNameLabel(const QString& language = QString());
QString kPassiveMode(const QString& language = QString());
QString kExtension(const QString& language = QString());
QString kTextFilesLabel(const QString& language = QString());
QString kLastConnection(const QString& language = QString());
QString kCommandLabel(const QString& language = QString());
QString kHomeDirectory(const QString& language = QString());
QString kDirectory(const QString& language = QString());
QString kTaskCompleteSoundLabel(const QString& language = QString());
QString kTransfers(const QString& language = QString());
QString kCalculateSizeBtn(const QString& language = QString());
QString kMoveBtn(const QString& language = QString());
QString kDesktop(const QString& language = QString());
QString kMoveAsBtn(const QString& language = QString());
QString kParentDirectory(const QString& language = QString());
QString kLocalFiles(const QString& language = QString());
QString kHomeFolder(const QString& language = QString());
QString kDownloads(const QString& language = QString());
QString kWhereIs(const QString& language = QString());
QString kTextEditorLabel(const QString& language = QString());
QString kSizeLabel(const QString& language = QString());
QString kDropYourHTMLFileHere(const QString& language = QString());
QString kProtocol_SFTP(const QString& language = QString());
// A text compared against one stored earlier, such as a row's caption, only matches while the same
// catalogue is installed, since each call returns the current translation.
QString kNone(const QString& language = QString());
QString kSecurityLabel(const QString& language = QString());
QString kAuthentication(const QString& language = QString());
QString kStayConnected(const QString& language = QString());
QString kSettings(const QString& language = QString());
QString kLoginUsing(const QString& language = QString());
QString kAnonymous(const QString& language = QString());
// kKeyFile and kKeyFileLabel are separate entries, so the plain word and the label form can be
// worded differently in each catalogue.
QString kKeyFile(const QString& language = QString());
QString kInitialPath(const QString& language = QString());
QString kFavoritePathsLabel(const QString& language = QString());
QString kKeyFileLabel(const QString& language = QString());

} // namespace quobra::Multilingua
