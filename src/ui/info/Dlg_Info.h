#pragma once

#include "model/FTP_DirectoryItem.h"
#include "ui/info/InfoPermissions.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class QAbstractButton;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quobra {

class cCanvas;
class Dlg_Main;

// The Get Info window of a main window's remote selection: one entry, or several rows at once.
// It shows what the entries are (kind, size, location, date, owner, group, permissions) and asks
// its main window to rename the entry, change owner and group or permissions, and count a
// folder's size; the main window's engine events write the outcome back into it. Sections fold
// under their triangles and the window takes the height they need. It acts on the entries it
// was opened for, each in its own folder, whatever the main window shows later.
class Dlg_Info : public QWidget
{
    Q_OBJECT
public:
    // id: the window's index in its main window's Dialog_Info. The main window is the one in
    // App().ParentWindow; the window is filled from that window's selected remote rows.
    explicit Dlg_Info(qint64 id, QWidget* parent = nullptr);
    ~Dlg_Info() override;

    // ---- State

    qint64 WindowID = 0;
    QPointer<Dlg_Main> ParentWindow;
    // One row: that row's own entry; several: an entry carrying only the first row's folder.
    FTP_DirectoryItemPtr SelectedItem;
    qint64 SelectedItemIndex = 0;
    qint64 Selection_Count = 0;
    bool Selection_HasFolder = false;
    qint64 Selection_Size = 0;
    qint64 Selection_Index = -1;
    // The entries of the rows the window was opened for, in row order: every command's items.
    QList<FTP_DirectoryItemPtr> Selection_Entries;
    // True while the octal field's text is being put into the boxes.
    bool Status_Locked = false;

    // ---- Controls

    cCanvas* CV_Icon = nullptr;
    QLabel* ST_FileName = nullptr;
    QLabel* ST_Modified2 = nullptr;
    QAbstractButton* DisclosureTriangle1 = nullptr;
    QLabel* ST_GeneralGroup = nullptr;
    QLabel* ST_KindLabel = nullptr;
    QLabel* ST_Kind = nullptr;
    QLabel* ST_SizeLabel = nullptr;
    QLabel* ST_Size = nullptr;
    // Over the start of ST_Size while a folder size is being counted.
    QWidget* ProgressWheel_Size = nullptr;
    QLabel* ST_WhereLabel = nullptr;
    QLabel* ST_Where = nullptr;
    QLabel* ST_CreatedLabel = nullptr;
    QLabel* ST_Created = nullptr;
    QLabel* ST_ModifiedLabel = nullptr;
    QLabel* ST_Modified = nullptr;
    QFrame* Separator1 = nullptr;
    QAbstractButton* DisclosureTriangle2 = nullptr;
    QLabel* ST_NameGroup = nullptr;
    QLineEdit* ED_FileName = nullptr;
    QPushButton* PB_FileRename = nullptr;
    QFrame* Separator2 = nullptr;
    QAbstractButton* DisclosureTriangle3 = nullptr;
    QLabel* ST_OwnershipGroup = nullptr;
    QLabel* ST_OwnerLabel = nullptr;
    QLineEdit* ED_Owner = nullptr;
    QLabel* ST_GroupLabel = nullptr;
    QLineEdit* ED_Group = nullptr;
    QCheckBox* CK_OwnerShip = nullptr;
    QPushButton* PB_Ownership = nullptr;
    QFrame* Separator3 = nullptr;
    QAbstractButton* DisclosureTriangle4 = nullptr;
    QLabel* ST_PermissionsGroup = nullptr;
    QLabel* ST_ReadLabel = nullptr;
    QLabel* ST_WriteLabel = nullptr;
    QLabel* ST_ExecuteLabel = nullptr;
    QLabel* ST_PermOwnerLabel = nullptr;
    QLabel* ST_PermGroupLabel = nullptr;
    QLabel* ST_PermOthersLabel = nullptr;
    QLabel* ST_UnixLabel = nullptr;
    QLineEdit* ED_Octal = nullptr;
    QLabel* ST_Perm = nullptr;
    QCheckBox* CK_Permissions = nullptr;
    QPushButton* PB_Permissions = nullptr;
    // Transfer > Abort of a window without a menu bar.
    QAction* TransferAbortMenu = nullptr;

    // The permission box of that index: 3 x class (owner, group, others) + right (read, write,
    // execute).
    QCheckBox* CK_Perm(int index) const { return m_Perm.at(std::size_t(index)); }

    // ---- Opening

    // Counts the parent's selected remote rows (the parent folder's row stands for no entry).
    void CheckSelection();
    // Title, icon, name, kind, size, location, date, owner, group and permissions.
    void Interface_PopulateData();
    // Fits the columns to their texts, lets the long rows grow, offers the size link and stacks
    // the sections.
    void Interface_Init();
    // The remembered place of Get Info windows, when a screen shows it.
    void Interface_RestoreState();
    void Interface_SaveState();

    // ---- Sections

    void Interface_ShowDetailsPanel(bool show);
    void Interface_ShowNamePanel(bool show);
    void Interface_ShowOwnerShipPanel(bool show);
    void Interface_ShowPermissionsPanel(bool show);
    void Interface_HideNamePanel();
    // Stacks the sections by their triangles and sets the window's height.
    void Interface_DistributeControls();

    // ---- Permissions

    QString Interface_Perm_ToOctal() const;
    QString Interface_Perm_ToString() const;
    void Interface_Perm_FromOctal(const QString& text);
    void Interface_Perm_FromString(const QString& text);
    void CK_Perm_ValueChanged(QCheckBox* box);
    void ED_Octal_TextChanged();

    // ---- Commands (each asks the parent window; refused with a beep while it is busy, and with
    // an alert once it has left the account this window was opened on)

    // Renames the entry in its folder; an unchanged name (letter case counts) sends nothing.
    void PB_FileRename_Pressed();
    // Owner and group of each entry, in its folder.
    void PB_Ownership_Pressed();
    // The three digits the boxes show, for each entry in its folder; nothing while the field is
    // empty (no mode was given).
    void PB_Permissions_Pressed();
    // Asks the size of the entries; false when nothing was asked.
    bool CalculateFolderSize();

    // The size link of ST_Size: a claimed press, and its release.
    bool ST_Size_MouseDown();
    void ST_Size_MouseUp();
    void ST_Size_MouseEnter();
    void ST_Size_MouseExit();

    // The shown entry is named name from now on: the title and the header say so.
    virtual void Update_SelectedItemName(const QString& name);

    // ---- Menus

    // Transfer > Abort is enabled exactly while the parent's Abort button is.
    void Event_MenuBarSelected();
    bool _EditSelectAllMenu_Action();
    bool _EditSelectNoneMenu_Action();
    bool _TransferAbortMenu_Action();

    // ---- Icons, 32 x 32 points with a 64-pixel picture for dense screens

    static QIcon Interface_GetFileIcon(const QString& name);
    static QIcon Interface_GetFolderIcon();
    static QIcon Interface_GetLinkIcon();
    // The picture of several items.
    static QIcon Interface_GetItemsIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers();
    void Event_Opening();
    void Event_Closing();
    // The size label as a link (or back to plain text), its text and colour.
    void ShowSizeLink();
    // The header's name, shortened to fit.
    void ShowName(const QString& name);
    // True (after a beep) when the parent's connection is busy with anything but counting
    // folder sizes (countsAllowed) or when there is no parent.
    bool RefuseWhileBusy(bool countsAllowed);
    // True (after an alert that says why) when the parent's session is no longer to the account
    // this window was opened on, or there is no parent.
    bool RefuseForAnotherAccount();
    InfoPermissions::Boxes PermBoxes() const;
    void SetPermBoxes(const InfoPermissions::Boxes& boxes);

    std::array<QCheckBox*, 9> m_Perm {};
    bool m_SizePressed = false;
    bool m_Closed = false;
};

} // namespace quobra
