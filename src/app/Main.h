#pragma once

#include "app/cRecentMenuItem.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quobra {

// The application object: the state that belongs to the whole application rather than to one
// window. Reached everywhere through App(). Window-related members live in the GUI library.
class Main
{
public:
    Main();
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // ---- Error log (Main_ErrorLog.cpp)

    // Appends one report to the day's file in Folder_ErrorLogs and sends it to the system log.
    // Safe to call from any thread.
    void Log_Exception(const QString& location, const QString& kind);
    // The moment a report is stamped with; read once per report.
    std::function<Date()> Log_Clock;
    // Shows the message when a report cannot be made at all (no error-log folder). The GUI
    // binds a message box here; unbound, the message goes to the standard error output.
    std::function<void(const QString& message)> Log_ShowFailure;

    // ---- Storage folders (Main_Folders.cpp)

    // Creates the settings and data folders (mode 0700) and sets the Folder_ members.
    void Prefs_CreateFolders();
    // The user's application-data folder, after moving a data folder of the older layout there.
    // Empty after a logged error.
    QString Prefs_GetAppSupportFolder();
    // Files beside each other in Folder_Prefs. They need not exist. Throw NilObjectException
    // when Folder_Prefs is not set.
    QString GetFolderItem_Preferences() const;
    QString GetFolderItem_Accounts() const;
    QString GetFolderItem_TrustedCertificates() const;
    QString GetFolderItem_KnownHosts() const;
    // Deletes everything inside Folder_Temporary, never following a link out of it.
    void TemporaryFolder_RemoveAll();
    // Collects the contents of one folder into TempFile: files at the front, folders at the end
    // after their own contents.
    void TemporaryFolder_ProcessDirectory(const QString& folder);

    // Absolute paths; empty when not set.
    QString Folder_Prefs;
    QString Folder_ErrorLogs;
    QString Folder_ConnectionLogs;
    QString Folder_Trash;
    QString Folder_Temporary;
    // Entries of the temporary folder, in the order the clean-up deletes them.
    QStringList TempFile;

    // ---- Preferences file (Main_Prefs.cpp)

    // Resets the defaults, then applies the preferences file; writes the first-run file when
    // there is none and rewrites a file of an older layout.
    void Prefs_Load();
    // Rewrites the whole preferences file atomically. False when nothing was written; the old
    // file is then unchanged.
    bool Prefs_Save();

    static QString DefaultTextFileExtensions();
    static QString DefaultImageFileExtensions();

    // Preference values, in the order the file carries them. Flags hold 1 or 0.
    qint64 Prefs_FileVersion = 0;
    qint64 Prefs_CheckForUpdatesAtLaunch = 0;
    qint64 Prefs_LastUpdateCheckDate = 0;
    QByteArray Prefs_PrinterSettings;
    qint64 Prefs_Window_Left = 0;
    qint64 Prefs_Window_Top = 0;
    qint64 Prefs_Window_Height = 0;
    qint64 Prefs_Window_Width = 0;
    qint64 Prefs_FullScreen = 0;
    qint64 Prefs_HorizontalSplitter = 0;
    QString Prefs_ServerListColumnWidth;
    qint64 Prefs_ServerListSortColumn = 0;
    qint64 Prefs_ServerListSortDirection = 0;
    QString Prefs_FileListColumnWidth;
    qint64 Prefs_FileListSortColumn = 0;
    qint64 Prefs_FileListSortDirection = 0;
    QString Prefs_FileLocalListColumnWidth;
    qint64 Prefs_FileLocalListSortColumn = 0;
    qint64 Prefs_FileLocalListSortDirection = 0;
    qint64 Prefs_KnowledgeBaseWindow_Top = 0;
    qint64 Prefs_KnowledgeBaseWindow_Left = 0;
    qint64 Prefs_KnowledgeBaseWindow_Width = 0;
    qint64 Prefs_KnowledgeBaseWindow_Height = 0;
    qint64 Prefs_KnowledgeBaseWindow_Splitter_Top = 0;
    qint64 Prefs_LogWindow_Top = 0;
    qint64 Prefs_LogWindow_Left = 0;
    qint64 Prefs_LogWindow_Width = 0;
    qint64 Prefs_LogWindow_Height = 0;
    qint64 Prefs_EditWindow_Top = 0;
    qint64 Prefs_EditWindow_Left = 0;
    qint64 Prefs_EditWindow_Width = 0;
    qint64 Prefs_EditWindow_Height = 0;
    qint64 Prefs_FindWindow_Top = 0;
    qint64 Prefs_FindWindow_Left = 0;
    qint64 Prefs_FindWindow_Width = 0;
    qint64 Prefs_FindWindow_Height = 0;
    qint64 Prefs_FindWindow_WholeWord = 0;
    qint64 Prefs_FindWindow_MatchCase = 0;
    qint64 Prefs_FindWindow_WrapAround = 0;
    qint64 Prefs_GetInfoWindow_Top = 0;
    qint64 Prefs_GetInfoWindow_Left = 0;
    qint64 Prefs_ConnectionID = 0;
    QString Prefs_ListFont;
    qint64 Prefs_ListFontSize = 0;
    QString Prefs_TextEditorTheme;
    qint64 Prefs_TextEditorSize = 0;
    QString Prefs_TextFile_Ext;
    qint64 Prefs_TaskComplete_PlaySound = 0;
    QString Prefs_TaskComplete_Sound;
    qint64 Prefs_FileLocalListHiddenFilesVisible = 0;
    QString Prefs_LocalPath;
    QByteArray HomeFolderBookMark;
    QStringList Prefs_FileLocalListFavorites;

    // Set by every load; the file carries none of them.
    QString Prefs_DefaultTextEditorTheme;
    QString Prefs_ImageFile_Ext;
    qint64 Prefs_ShowParentFolderLinkInList = 0;

    // ---- File kinds (Main_FileKinds.cpp)

    // By the extension of the last path component only; the file need not exist.
    bool File_IsaPicture(const QString& file);
    bool File_IsaTextFile(const QString& file);

    // ---- Recent locations (Main_Recent.cpp)

    // Makes the location the newest entry; an older entry with the same tag is hidden.
    void Interface_UpdateRecentItemMenu(const QString& name, const QString& address, qint64 protocol,
                                        const QString& path, const QString& path2);
    // Newest first; at most 26 entries, hidden (replaced) ones included.
    QList<cRecentMenuItem> RecentMenuItem;

    // ---- Values handed between windows and fixed at start-up

    qint64 Window_Number = 0;
    QString Transfer_Str_Data;
    bool Status_RTL = false;
};

// The one application object, created on first use.
Main& App();

// Drops the application object (and the review module's values) so that the next App() starts
// from a fresh one. For tests only.
void ResetAppForTesting();

} // namespace quobra
