#pragma once

#include "model/FTP_DirectoryItem.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace quobra {

class Dlg_Main;

// The Get Info window of a main window's remote selection. What the main window relies on: its
// id, the entry it shows, its Size field with the busy wheel beside it (the folder-size events
// write into them) and the rename of the shown entry. This form shows the entry's name and size.
class Dlg_Info : public QWidget
{
    Q_OBJECT
public:
    // id: the window's index in its main window's Dialog_Info. The main window is the one in
    // App().ParentWindow; the entry is that window's first selected remote row's.
    explicit Dlg_Info(qint64 id, QWidget* parent = nullptr);

    qint64 WindowID = 0;
    QPointer<Dlg_Main> ParentWindow;
    // The entry shown; null when nothing was selected.
    FTP_DirectoryItemPtr SelectedItem;

    QLabel* ST_Name = nullptr;
    QLabel* ST_Size = nullptr;
    // Shown while a folder size is being computed.
    QWidget* ProgressWheel_Size = nullptr;

    // The shown entry is named name from now on; the window's texts stay as they are.
    virtual void Update_SelectedItemName(const QString& name);
};

} // namespace quobra
