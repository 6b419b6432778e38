/*
 * Decides, from a snapshot of the window's state, which menu items and toolbar buttons are
 * enabled, the connect item's caption and the four items named as key owners.
 * Interface_EnablingRules first sets every item of Enabling_ResetItems off, then sets abort and
 * connect, picks the key owners from the focused list, and hands the page to ServerPages (pages 0
 * and 1) or RemotePage (page 2). Any other page only turns off the buttons of Enabling_Buttons.
 * Rules writes into the result's Items and Buttons maps, and a later write to the same name
 * replaces an earlier one, so inside each page function the order of calls decides the final
 * value.
 */
#include "ui/main_window/WindowEnabling.h"

namespace quobra {

const QStringList& Enabling_ResetItems()
{
    // Built once, on first call, and returned by reference. TransferAbortMenu and
    // ServerConnectMenu are not here because each call sets them itself.
    static const QStringList items {
        QStringLiteral("ItemNewMenu"),
        QStringLiteral("ItemRenameMenu"),
        QStringLiteral("ItemDuplicateMenu"),
        QStringLiteral("ItemDeleteMenu"),
        QStringLiteral("ItemEditMenu"),
        QStringLiteral("ItemGetInfoMenu"),
        QStringLiteral("ServerNewMenu"),
        QStringLiteral("ServerSettingsMenu"),
        QStringLiteral("ServerDuplicateMenu"),
        QStringLiteral("ServerDeleteMenu"),
        QStringLiteral("ServerRenameMenu"),
        QStringLiteral("ServerShowInvisibleFiles"),
        QStringLiteral("ServerSendFTPCommandMenu"),
        QStringLiteral("DirectoryNewMenu"),
        QStringLiteral("DirectoryHomeDirectoryMenu"),
        QStringLiteral("DirectoryBackMenu"),
        QStringLiteral("DirectoryForwardMenu"),
        QStringLiteral("DirectoryAddToFavoritesMenu"),
        QStringLiteral("DirectoryCalculateSizeMenu"),
        QStringLiteral("DirectoryRefreshMenu"),
        QStringLiteral("TransferUploadMenu"),
        QStringLiteral("TransferDownloadMenu"),
        QStringLiteral("TransferModeAutomaticMenu"),
        QStringLiteral("TransferModeTextMenu"),
        QStringLiteral("TransferModeBinaryMenu"),
    };
    return items;
}

const QStringList& Enabling_Buttons()
{
    // Only the buttons the window's state drives; Open, Close, Log, Help and Preferences are not
    // among them.
    static const QStringList buttons {
        QStringLiteral("DownloadButton"), QStringLiteral("UploadButton"), QStringLiteral("EditButton"),
        QStringLiteral("DeleteButton"),   QStringLiteral("GetInfoButton"),
    };
    return buttons;
}

namespace {

using Focus = EnablingSnapshot::Focus;

class Rules
{
public:
    // Holds a reference to the result, so it must not outlive it.
    explicit Rules(EnablingResult& result) : Out(result) {}

    // operator[] inserts a new name or overwrites an existing value.
    void Item(const char* name, bool on) { Out.Items[QLatin1String(name)] = on; }
    void Button(const char* name, bool on) { Out.Buttons[QLatin1String(name)] = on; }

private:
    EnablingResult& Out;
};

void ServerPages(const EnablingSnapshot& s, Rules& r)
{
    // Page 0 always offers ServerNewMenu. Page 1 turns off only three buttons, and its items keep
    // the reset value, off. On both pages Download and GetInfo end up off.
    if (s.Page == 0) {
        r.Item("ServerNewMenu", true);
        // With the server list focused, the server items and buttons need a selected server row.
        // With the local list focused, upload depends on a server row being selected while the
        // local actions depend on a local row.
        if (s.FocusedList != Focus::Local) {
            const bool server = s.ServerRowSelected && s.FocusedList == Focus::Servers;
            if (server) {
                for (const char* item : {"ServerSettingsMenu", "ServerDuplicateMenu", "ServerDeleteMenu",
                                         "ServerRenameMenu", "TransferUploadMenu"})
                    r.Item(item, true);
            }
            r.Button("EditButton", server);
            r.Button("DeleteButton", server);
            r.Button("UploadButton", server);
        } else {
            if (s.ServerRowSelected)
                r.Item("TransferUploadMenu", true);
            r.Button("UploadButton", s.ServerRowSelected);
            r.Item("ItemNewMenu", true);
            r.Item("DirectoryNewMenu", true);
            if (s.LocalRowSelected) {
                for (const char* item : {"ItemRenameMenu", "ItemDuplicateMenu", "ItemDeleteMenu", "ItemEditMenu",
                                         "DirectoryAddToFavoritesMenu", "DirectoryCalculateSizeMenu"})
                    r.Item(item, true);
            }
            // Already off from the reset; set again so this branch lists every item it decides.
            r.Item("ItemGetInfoMenu", false);
            for (const char* item : {"DirectoryHomeDirectoryMenu", "DirectoryBackMenu", "DirectoryForwardMenu",
                                     "DirectoryRefreshMenu"})
                r.Item(item, true);
            r.Button("GetInfoButton", false);
            r.Button("EditButton", s.LocalRowSelected);
            r.Button("DeleteButton", s.LocalRowSelected);
        }
    } else {
        r.Button("EditButton", false);
        r.Button("DeleteButton", false);
        r.Button("UploadButton", false);
    }
    r.Button("DownloadButton", false);
    r.Button("GetInfoButton", false);
}

void RemotePage(const EnablingSnapshot& s, Rules& r)
{
    const bool idle = s.Idle;
    // An SFTP session only lists folders: nothing may be sent to the window's FTP connection.
    const bool ftp = s.Protocol != 3;
    const bool remote = idle && ftp;

    // Local list focused: the local actions only wait for an idle window, while upload also needs
    // an FTP connection.
    if (s.FocusedList == Focus::Local) {
        for (const char* item : {"ItemNewMenu", "DirectoryNewMenu"})
            r.Item(item, idle);
        r.Item("TransferUploadMenu", remote);
        r.Button("UploadButton", remote);
        r.Item("ItemGetInfoMenu", false);
        for (const char* item : {"DirectoryHomeDirectoryMenu", "DirectoryBackMenu", "DirectoryForwardMenu",
                                 "DirectoryRefreshMenu"})
            r.Item(item, idle);
        r.Item("TransferDownloadMenu", false);
        for (const char* button : {"DownloadButton", "GetInfoButton", "EditButton", "DeleteButton"})
            r.Button(button, false);
    } else if (s.FocusedList == Focus::Files) {
        r.Item("DirectoryNewMenu", remote);
        r.Item("DirectoryBackMenu", s.BackAvailable && idle);
        r.Item("DirectoryForwardMenu", s.ForwardAvailable && idle);
        for (const char* item : {"DirectoryHomeDirectoryMenu", "DirectoryAddToFavoritesMenu", "DirectoryRefreshMenu",
                                 "ServerShowInvisibleFiles"})
            r.Item(item, idle);
        for (const char* item : {"ServerSendFTPCommandMenu", "TransferUploadMenu", "TransferModeAutomaticMenu",
                                 "TransferModeTextMenu", "TransferModeBinaryMenu", "ItemNewMenu"})
            r.Item(item, remote);
        r.Button("UploadButton", remote);
    } else {
        r.Button("UploadButton", false);
    }

    // Runs after the focus block and overrides it for the focused list's selection. Example: local
    // focus, idle, a folder among the selected rows gives ItemEditMenu and EditButton off but
    // DeleteButton on.
    if (s.LocalRowSelected && s.FocusedList == Focus::Local) {
        for (const char* item : {"ItemRenameMenu", "ItemDuplicateMenu", "ItemDeleteMenu"})
            r.Item(item, idle);
        r.Item("ItemEditMenu", !s.LocalSelectionHasFolder && idle);
        r.Item("DirectoryAddToFavoritesMenu", idle);
        r.Item("DirectoryCalculateSizeMenu", idle);
        r.Button("EditButton", !s.LocalSelectionHasFolder && idle);
        r.Button("DeleteButton", idle);
    } else if (s.RemoteRowSelected && s.FocusedList == Focus::Files) {
        // A file's size is its own length, so any selected row can be measured.
        r.Item("DirectoryCalculateSizeMenu", remote);
        for (const char* item : {"ItemRenameMenu", "ItemDuplicateMenu", "ItemDeleteMenu"})
            r.Item(item, remote);
        r.Item("ItemEditMenu", !s.RemoteSelectionHasFolder && remote);
        for (const char* item : {"ItemGetInfoMenu", "TransferDownloadMenu"})
            r.Item(item, remote);
        r.Button("DownloadButton", remote);
        r.Button("GetInfoButton", remote);
        r.Button("EditButton", !s.RemoteSelectionHasFolder && remote);
        r.Button("DeleteButton", remote);
    } else {
        // With no selected row in the focused list, the row actions and the four buttons go off;
        // Rename and Delete keep their reset value, off.
        for (const char* item : {"ItemEditMenu", "ItemGetInfoMenu", "ItemDuplicateMenu", "TransferDownloadMenu"})
            r.Item(item, false);
        for (const char* button : {"DownloadButton", "GetInfoButton", "EditButton", "DeleteButton"})
            r.Button(button, false);
    }
}

} // namespace

EnablingResult Interface_EnablingRules(const EnablingSnapshot& state)
{
    EnablingResult result;
    // With menu items not enabled, returns at once with Apply false and empty maps.
    if (!state.EnableMenuItems) {
        result.Apply = false;
        return result;
    }
    // Every listed item starts off; the page rules then turn on what applies.
    for (const QString& item : Enabling_ResetItems())
        result.Items.insert(item, false);
    Rules rules(result);
    rules.Item("TransferAbortMenu", state.AbortEnabled);
    // Open takes precedence over Close. When neither is enabled the connect item goes off and
    // Connect keeps the value it was constructed with.
    if (state.OpenEnabled) {
        result.Connect = EnablingResult::ConnectCaption::Connect;
        rules.Item("ServerConnectMenu", true);
    } else if (state.CloseEnabled) {
        result.Connect = EnablingResult::ConnectCaption::Disconnect;
        rules.Item("ServerConnectMenu", true);
    } else {
        rules.Item("ServerConnectMenu", false);
    }

    // For either file list the fourth key owner depends on that list's selection:
    // DirectoryAddToFavoritesMenu with a selected row, ItemNewMenu without. Any other focus gives
    // the four server items.
    const bool fileFocus = state.FocusedList == Focus::Files || state.FocusedList == Focus::Local;
    if (fileFocus) {
        const bool rowSelected = state.FocusedList == Focus::Files ? state.RemoteRowSelected : state.LocalRowSelected;
        result.KeyOwners = {QStringLiteral("DirectoryNewMenu"), QStringLiteral("ItemDuplicateMenu"),
                            QStringLiteral("ItemDeleteMenu"),
                            rowSelected ? QStringLiteral("DirectoryAddToFavoritesMenu") : QStringLiteral("ItemNewMenu")};
    } else {
        result.KeyOwners = {QStringLiteral("ServerNewMenu"), QStringLiteral("ServerDuplicateMenu"),
                            QStringLiteral("ServerDeleteMenu"), QStringLiteral("ServerSettingsMenu")};
    }

    // Pages 0 and 1 share ServerPages, which tells them apart by Page. Any other page only turns
    // the listed buttons off.
    if (state.Page == 0 || state.Page == 1)
        ServerPages(state, rules);
    else if (state.Page == 2)
        RemotePage(state, rules);
    else
        for (const QString& button : Enabling_Buttons())
            result.Buttons.insert(button, false);
    return result;
}

} // namespace quobra
