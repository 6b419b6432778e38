/*
 * Shared helpers for the app tests. One sets every preference away from its default so that a save
 * can be compared with a stored file. One refuses to run outside the temporary test home. The rest
 * read and write whole files, giving empty data or false instead of failing.
 */
#pragma once

#include "app/Main.h"
#include "app/kyReview.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>

namespace quobra::test {

// Every preference value set apart from its default; tests/app/data/prefs_full_save.txt is
// what a save of these values must write.
inline void FillAllPreferences(Main& app)
{
    // The kyReview values are static, so they are set here beside the app's own preferences.
    kyReview::LaunchCount = 41;
    kyReview::Reviewed = true;
    // Non-ASCII letters, a newline and a tab test how text that is not plain ASCII, or that holds
    // field and line separators, is written.
    kyReview::Review_Title = QStringLiteral("Grand — ça marche");
    kyReview::Review_Text = QStringLiteral("Line one\nLine two\tand a tab");
    app.Prefs_CheckForUpdatesAtLaunch = 1;
    app.Prefs_LastUpdateCheckDate = 20240307;
    // The explicit length 7 keeps the leading NUL and the 0xff byte; a constructor given only the
    // char pointer would stop at the NUL.
    app.Prefs_PrinterSettings = QByteArray("\x00\x01page\xff", 7);
    // A negative left edge stands for a window on a screen to the left of the main one.
    app.Prefs_Window_Left = -1280;
    app.Prefs_Window_Top = 80;
    app.Prefs_Window_Height = 600;
    app.Prefs_Window_Width = 900;
    app.Prefs_FullScreen = 1;
    app.Prefs_HorizontalSplitter = 450;
    app.Prefs_ServerListColumnWidth = QStringLiteral("120,*");
    app.Prefs_ServerListSortColumn = 2;
    app.Prefs_ServerListSortDirection = -1;
    app.Prefs_FileListColumnWidth = QStringLiteral("200,80,*");
    app.Prefs_FileListSortColumn = 1;
    app.Prefs_FileListSortDirection = -1;
    app.Prefs_FileLocalListColumnWidth = QStringLiteral("180,*");
    app.Prefs_FileLocalListSortColumn = 3;
    app.Prefs_FileLocalListSortDirection = -1;
    app.Prefs_KnowledgeBaseWindow_Top = 11;
    app.Prefs_KnowledgeBaseWindow_Left = 12;
    app.Prefs_KnowledgeBaseWindow_Width = 13;
    app.Prefs_KnowledgeBaseWindow_Height = 14;
    app.Prefs_KnowledgeBaseWindow_Splitter_Top = 15;
    app.Prefs_LogWindow_Top = 21;
    app.Prefs_LogWindow_Left = 22;
    app.Prefs_LogWindow_Width = 23;
    app.Prefs_LogWindow_Height = 24;
    app.Prefs_EditWindow_Top = 31;
    app.Prefs_EditWindow_Left = 32;
    app.Prefs_EditWindow_Width = 33;
    app.Prefs_EditWindow_Height = 34;
    app.Prefs_FindWindow_Top = 41;
    app.Prefs_FindWindow_Left = 42;
    app.Prefs_FindWindow_Width = 43;
    app.Prefs_FindWindow_Height = 44;
    app.Prefs_FindWindow_WholeWord = 0;
    app.Prefs_FindWindow_MatchCase = 1;
    app.Prefs_FindWindow_WrapAround = 0;
    app.Prefs_GetInfoWindow_Top = 51;
    app.Prefs_GetInfoWindow_Left = 52;
    // The value needs more than 32 bits.
    app.Prefs_ConnectionID = 987654321012;
    app.Prefs_ListFont = QStringLiteral("DejaVu Sans");
    app.Prefs_ListFontSize = 13;
    app.Prefs_TextEditorTheme = QStringLiteral("monokai");
    app.Prefs_TextEditorSize = 15;
    app.Prefs_TextFile_Ext = QStringLiteral("txt,php,md");
    app.Prefs_TaskComplete_PlaySound = 1;
    app.Prefs_TaskComplete_Sound = QStringLiteral("Glass");
    app.Prefs_FileLocalListHiddenFilesVisible = 1;
    app.Prefs_LocalPath = QStringLiteral("/home/ann/Документы");
    app.HomeFolderBookMark.clear();
    // The same folder is listed twice on purpose, so the saved list holds a repeated entry.
    app.Prefs_FileLocalListFavorites = {QStringLiteral("/home/ann/www"), QStringLiteral("/srv/ftp"),
                                        QStringLiteral("/home/ann/www")};
    // Emptied first, so the recent menu holds only the entries added below.
    app.RecentMenuItem.clear();
    app.Interface_UpdateRecentItemMenu(QStringLiteral("Office"), QStringLiteral("ftp.example.com"), 0,
                                       QStringLiteral("/pub"), QStringLiteral("/pub"));
    app.Interface_UpdateRecentItemMenu(QStringLiteral("Home NAS"), QStringLiteral("nas.local"), 3,
                                       QStringLiteral("/volume1"), QStringLiteral("sftp://nas.local/volume1"));
    // Visiting Office again hides its older entry, which a save must not write.
    app.Interface_UpdateRecentItemMenu(QStringLiteral("Office"), QStringLiteral("ftp.example.com"), 0,
                                       QStringLiteral("/pub"), QStringLiteral("/pub"));
}

// These tests create and delete folders in the user's configuration and data folders: they run
// only inside the temporary home that scripts/test-env sets up.
inline bool InIsolatedHome()
{
    // The marker must appear in HOME and in all three standard locations. If any one of them
    // points outside the temporary home, the answer is false.
    const QString marker = QStringLiteral("/quobra-test.");
    return qEnvironmentVariable("HOME").contains(marker)
        && QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).contains(marker)
        && QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).contains(marker)
        && QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).contains(marker);
}

// Bytes of a literal that may hold NUL.
template <size_t N>
QByteArray Raw(const char (&text)[N])
{
    // N - 1 drops only the literal's closing NUL, so inner NULs are kept: Raw("a\0b") is 3 bytes.
    return QByteArray(text, qsizetype(N - 1));
}

inline QByteArray TestData(const QString& name)
{
    QFile file(SourcePath(QStringLiteral("tests/app/data/") + name));
    // A file that cannot be opened gives empty data, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Truncate makes sure that shorter data leaves none of the old bytes behind. The result is
    // true only when write reports that every byte was taken.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

} // namespace quobra::test
