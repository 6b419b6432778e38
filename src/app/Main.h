#pragma once

#include "app/cRecentMenuItem.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QIcon;
class QWidget;

namespace quobra {

class AccountList;
class Dlg_Main;
class cMenuBar;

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
    // Where each download that replaces a file is noted while it runs, so that what one stopped
    // midway leaves is known later as ours.
    QString Folder_UnfinishedDownloads;
    // Entries of the temporary folder, in the order the clean-up deletes them.
    QStringList TempFile;

    // ---- Accounts (Main.cpp)

    // The one account list of the application, shared by every main window; made on first use.
    AccountList& Accounts();

    // ---- Preferences file (Main_Prefs.cpp)

    // Resets the defaults, then applies the preferences file; writes the first-run file when
    // there is none and rewrites a file of an older layout.
    void Prefs_Load();
    // Rewrites the whole preferences file atomically. False when nothing was written; the old
    // file is then unchanged.
    bool Prefs_Save();
    // Restore Factory Settings: deletes the preferences file (nothing else beside it) and loads
    // the defaults at once, so that no later save writes the old values back. The review
    // prompt's record (launch count, review given, drafts) is kept.
    void Prefs_RestoreFactorySettings();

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

    // Makes the location the newest entry; an older entry with the same tag is hidden. A location
    // with a TAB, CR or LF in a field is not recorded: its line could not be read back.
    void Interface_UpdateRecentItemMenu(const QString& name, const QString& address, qint64 protocol,
                                        const QString& path, const QString& path2);
    // "Clear Menu": drops every entry, refreshes the menus and saves the preferences.
    void Interface_ClearRecentItemMenu();
    // Newest first; at most 26 entries, hidden (replaced) ones included.
    QList<cRecentMenuItem> RecentMenuItem;

    // ---- Menus (the refresh request here; handlers and refresh in src/ui/app/Main_Menus.cpp)

    // Brings every menu bar up to date (enabling, recent entries, check marks) through
    // Interface_MenuRefresher, which the GUI binds at start-up; unbound, nothing happens.
    void Interface_RefreshMenus();
    std::function<void()> Interface_MenuRefresher;
    // The application's menu handlers by item name ("_" + name + "_Action"); true when handled.
    QHash<QString, std::function<bool()>> MenuHandlers;
    // Binds the nine application handlers by item name.
    void AddMenuHandlers();
    // The application's part of every menu refresh, on one bar.
    void Event_MenuBarSelected(cMenuBar& bar);
    bool _AppleAboutMenu_Action();
    bool _AppleCheckForUpdatesMenu_Action();
    bool _EditPreferences_Action();
    bool _FileNew_Action();
    bool _FilePageSetup_Action();
    bool _HelpAppMenu_Action();
    bool _HelpHomePageMenu_Action();
    bool _HelpSupportMenu_Action();
    bool _HelpWhatsNewMenu_Action();

    // The transfer mode of every window: one choice, kept here.
    enum TransferModes : int { TransferMode_Automatic = 0, TransferMode_Text = 1, TransferMode_Binary = 2 };
    int Transfer_Mode = TransferMode_Automatic;
    // What a window answers the engine's transfer-type question: "" automatic, "A" or "I".
    QString Transfer_TypeAnswer() const;

    // The maker's web server: the base of every address the application asks it for (help pages,
    // update check, what's new). Tests point it at a server of their own.
    QString MakerSite = QStringLiteral("https://www.vendrel.example");
    // An address on the maker's web server.
    QString MakerSite_URL(const QString& path) const;
    // MakerSite as every page and request of it is addressed: always https.
    QString MakerSite_Secure() const;
    // An address made https: a leading "http://" becomes "https://"; "https://" is put in front
    // of an address that starts with neither (letter case ignored, nothing trimmed).
    static QString SecureAddress(const QString& address);

    // ---- Start-up, events and shut-down (src/ui/app/Main_Events.cpp)

    // Start-up's first event: folders, icons, menu captions, standard folders, preferences,
    // launch count. Guarded as "[Main] Open (event)".
    void Event_Opening();
    // Opens the first main window, then the update check at launch.
    void Event_DocumentCreated();
    // The application became active: menus refreshed, quitting with the last window.
    void Event_Activated();
    // The system's re-open request ("aevt", "rapp") opens a main window when none is open and
    // start-up is over. Always answers false.
    bool Event_AppleEventReceived(const QString& eventClass, const QString& eventID);
    // Logs an error that no guard caught; the application goes on. Always answers true.
    bool UnhandledException(std::exception_ptr error);
    // The application quits: "Temporary Files" is emptied.
    void Event_Closing();
    // Prepares Prefs_AppIcon, Icon_Folder and Icon_Alias.
    void Interface_InitIcons();

    bool Startingup = false;
    qint64 Status_SystemVersion = 0;
    QString Prefs_AppVersion;
    qint64 Prefs_UseHTMLSyntaxEditor = 0;
    std::shared_ptr<QIcon> Prefs_AppIcon;
    std::shared_ptr<QIcon> Icon_Folder;
    std::shared_ptr<QIcon> Icon_Alias;
    bool isSandBoxed = false;
    QString SpecialFolder_UserHome;
    QString SpecialFolder_Desktop;
    QString SpecialFolder_Documents;
    QString SpecialFolder_Downloads;

    // ---- Main windows and dialogs (src/ui/app/Main_Windows.cpp, Main_Menus.cpp, Main_Updates.cpp)

    // The only way a main window comes into being; a tag that is not blank is a connect spec
    // the window connects to.
    void Document_Create(const QString& tag);
    // Places SessionDlg at the remembered frame, checked against the screens.
    void Document_SetSize();
    // Applies Prefs_ListFont and Prefs_ListFontSize to the lists of every open main window.
    void Document_SetListsFontAndSize();
    // True for a main window.
    static bool Document_IsMain(const QWidget* window);
    // The main window that a window without a parent of its own belongs to: ParentWindow while it
    // is shown, else the newest open main window; never window itself; null when none is open.
    QWidget* Document_Owning(const QWidget* window = nullptr) const;
    // Advances Window_Number; with an empty title, titles the window "untitled" + number when
    // the number is above 0.
    void Interface_UpdateWindowMenu(QWidget* window, const QString& title);
    // Sets ParentWindow, centres the dialog over parent (when given) and shows it, modally when
    // asked (returning once it has closed).
    void ShowDialog(QWidget* dialog, Dlg_Main* parent, bool modal);
    // Shows a window modally where it stands and returns once it has closed; a dialog runs
    // through the dialog seam. ParentWindow is left as it is.
    void ShowModal(QWidget* window);
    // The maker's help forum in the web browser.
    void Help_Show();
    // A new what's-new window.
    void ShowWhatsNew();
    // The update check at launch: at most once a calendar day, as Prefs_CheckForUpdatesAtLaunch
    // says (-1 ask, 0 never, 1 always).
    void Prefs_CheckForUpdates();

    // Every main window opened in this run, by DocumentNumber; slot 0 never holds one and a
    // closed window's slot is empty.
    QList<QPointer<Dlg_Main>> OpenedDoc {QPointer<Dlg_Main>()};
    QPointer<Dlg_Main> SessionDlg;
    qint64 MainWindowCount = 0;
    QPointer<Dlg_Main> ParentWindow;
    // The editor window the find window works on.
    QPointer<QWidget> FindParentWindow;

    // ---- Windows made elsewhere, bound once they exist; unbound, their commands do nothing.

    // The shared About window.
    std::function<QWidget*()> Window_About;
    // The preferences window, shown modally with no parent.
    std::function<QWidget*()> Window_Preferences;
    // The shared support-chat window.
    std::function<QWidget*()> Window_SupportChat;
    // A new what's-new window: title, product identifier, from and to versions.
    std::function<QWidget*(const QString& title, const QString& sku, const QString& fromVersion,
                           const QString& toVersion)>
        Window_VersionHistory;
    // The review prompt over a new window.
    std::function<void(QWidget* window)> Review_AskForReview;
    // Starts one update check; the checker completes on its own.
    std::function<void(const QString& productId, const QString& productName, bool interactive)>
        VersionChecker_Check;

    // ---- Values handed between windows and fixed at start-up

    qint64 Window_Number = 0;
    QString Transfer_Str_Data;
    QString Transfer_FolderItem;
    qint64 ActionResult = 0;
    bool ActionApplyToAll = false;
    QString SearchWindow_LastSearch_Text;
    QString SearchWindow_LastSearch_ReplaceWith;
    bool Status_RTL = false;

private:
    std::unique_ptr<AccountList> AccountsList;
};

// The one application object, created on first use.
Main& App();

// Drops the application object (and the review module's values) so that the next App() starts
// from a fresh one. For tests only.
void ResetAppForTesting();

} // namespace quobra
