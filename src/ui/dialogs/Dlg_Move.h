#pragma once

#include "app/cRecentMenuItem.h"
#include "ui/dialogs/cPromptFrame.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;

namespace quobra {

// Asks into which remote folder the selected items are to be moved. Offers the current folder
// as editable text, the other folders of the same host that the recent locations hold, and a
// button that puts the current folder's parent into the field.
class Dlg_Move : public cPromptFrame
{
    Q_OBJECT
public:
    // address: the host of the current account; currentPath: the current remote folder;
    // recent: the recent locations, newest first (App().RecentMenuItem).
    Dlg_Move(const QString& address, const QString& currentPath, const QList<cRecentMenuItem>& recent,
             QWidget* parentWindow = nullptr);

    QComboBox* CB_Destination = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PB_Parent = nullptr;

    // The parent of the folder current at opening.
    QString ParentPath;

    // Parent Directory: the field shows ParentPath.
    void PB_Parent_Pressed();

    // The parent of a remote folder: "/pub" gives "/", "/pub/incoming/" gives "/pub", "/" stays
    // "/"; a folder without any "/" has none ("").
    static QString ParentFolder(const QString& folder);
    // The folders of recent locations on the same host (compared without regard to case), trimmed,
    // other than the current folder and each once (both compared exactly), none empty, sorted
    // ascending.
    static QStringList Candidates(const QString& address, const QString& currentPath,
                                  const QList<cRecentMenuItem>& recent);

    // The folder an answer names: relative to currentPath unless it starts with "/", runs of "/"
    // collapsed, "." and ".." resolved (never above "/"), without a trailing "/". "" for a blank
    // answer.
    static QString DestinationFolder(const QString& answer, const QString& currentPath);
    // Whether a move of the items (their full remote paths) from currentPath into destination
    // (as DestinationFolder gives it) must not happen: the destination is the items' own folder,
    // one of the items, or inside one of them. Paths compare exactly, at "/" boundaries.
    static bool DestinationRefused(const QString& destination, const QString& currentPath,
                                   const QStringList& itemPaths);

protected:
    QString FieldText() const override;

private:
    void StaticText1_Opening();
    void PB_Parent_Opening();
    void Event_Opening(const QString& address, const QString& currentPath, const QList<cRecentMenuItem>& recent);
};

} // namespace quobra
