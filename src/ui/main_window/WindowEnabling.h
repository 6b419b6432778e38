#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace quobra {

// Everything the main window's menu and toolbar enabling looks at, taken in one go.
struct EnablingSnapshot
{
    enum class Focus { None, Servers, Files, Local, History };

    // False while a drag over a file list is being handled: nothing changes then.
    bool EnableMenuItems = true;
    // Page of the left panel: 0 server list, 1 settings, 2 remote files, 3 history.
    int Page = 0;
    Focus FocusedList = Focus::None;
    bool ServerRowSelected = false;
    bool RemoteRowSelected = false;
    bool LocalRowSelected = false;
    bool Idle = true;
    // A folder among the selected rows of the remote and of the local list.
    bool RemoteSelectionHasFolder = false;
    bool LocalSelectionHasFolder = false;
    bool BackAvailable = false;
    bool ForwardAvailable = false;
    bool OpenEnabled = false;
    bool CloseEnabled = false;
    bool AbortEnabled = false;
    // Protocol of the window's session; 3 (SFTP) only lists folders.
    qint64 Protocol = 0;
};

// What the enabling decides: the enabled flag of each menu item it owns, the Connect item's
// caption and the five file buttons of the toolbar.
struct EnablingResult
{
    enum class ConnectCaption { Keep, Connect, Disconnect };

    // False when nothing is to change (a drag is being handled).
    bool Apply = true;
    // Item name -> enabled, for the 27 items below (ServerConnectMenu included).
    QMap<QString, bool> Items;
    ConnectCaption Connect = ConnectCaption::Keep;
    // Button name -> enabled, for the five file buttons.
    QMap<QString, bool> Buttons;
    // The items that keep a key they share with another item while both are enabled: those of
    // the focused list (a file list's Directory and Item items, or the Server items), and of the
    // two Directory/Item items on one key, Add to Favorites while the focused file list has a
    // selected row (it needs one), New otherwise.
    QStringList KeyOwners;
};

// The items the enabling turns off before deciding, in order.
const QStringList& Enabling_ResetItems();
// The five toolbar buttons the enabling sets on every run.
const QStringList& Enabling_Buttons();

// Decides the enabled state of the window's commands from its state alone.
EnablingResult Interface_EnablingRules(const EnablingSnapshot& state);

} // namespace quobra
