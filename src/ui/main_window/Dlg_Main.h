#pragma once

#include <QMainWindow>

class QStackedWidget;
class QTreeView;

namespace quobra {

class Menu;
class cListBox;

// The main window: one per open connection window. For now the frame the application object
// creates, places, titles and closes, with its menu bar, its four lists and its page panel.
class Dlg_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Dlg_Main(QWidget* parent = nullptr);
    ~Dlg_Main() override;

    // The window's index in App().OpenedDoc.
    qint64 DocumentNumber = 0;
    // Protocol code of the window's session, from the account or the connect spec.
    qint64 Status_Protocol = 0;
    // The left page shown before the current one.
    int Status_PreviousPanel = 0;

    // Shows a page of the left panel (0 server list, 1 settings, 2 remote files, 3 history);
    // -1 goes back to the page shown before (the server list after the remote pages).
    void Interface_SelectPanel(int page);
    // Opens the window's connection (type 0 browse, 1 background upload) to the selected
    // account or to the location a connect spec names.
    void Server_Connect(qint64 connectionType, const QString& connectSpec);
    // Lists the folder saved in App().Prefs_LocalPath when it exists; false otherwise.
    bool Local_Directory_Restore();
    // Applies the application's list font and size to the four lists.
    void Interface_SetListsFontAndSize();

    Menu* MenuBar = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QTreeView* LB_Servers = nullptr;
    cListBox* LB_Files = nullptr;
    cListBox* LB_History = nullptr;
    cListBox* LB_Files_Local = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AddMenuHandlers();
    // Takes the window out of the application's bookkeeping, once.
    void Interface_Closed(bool saveFrame);

    bool Closed = false;
};

} // namespace quobra
