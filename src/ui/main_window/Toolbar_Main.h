#pragma once

#include <QList>
#include <QToolBar>

#include <functional>

class QAction;

namespace quobra {

// The main window's toolbar: fifteen named items (eleven buttons, three separators and a
// flexible space) in a fixed order. Each button is a QAction whose objectName is the item's
// name; the window decides what a press does and which buttons are enabled.
class Toolbar_Main : public QToolBar
{
    Q_OBJECT
public:
    explicit Toolbar_Main(QWidget* parent = nullptr);

    QAction* OpenButton = nullptr;
    QAction* CloseButton = nullptr;
    QAction* Separator1 = nullptr;
    QAction* DownloadButton = nullptr;
    QAction* UploadButton = nullptr;
    QAction* AbortButton = nullptr;
    QAction* Separator2 = nullptr;
    QAction* EditButton = nullptr;
    QAction* DeleteButton = nullptr;
    QAction* GetInfoButton = nullptr;
    QAction* Separator3 = nullptr;
    QAction* LogButton = nullptr;
    QAction* FlexibleSpace = nullptr;
    QAction* HelpButton = nullptr;
    QAction* PreferencesButton = nullptr;

    // The items in toolbar order.
    QList<QAction*> Items() const;
    // The item of that name, or null.
    QAction* Item(const QString& name) const;
    // Presses a button as the user would: only an enabled button runs Pressed.
    void Press(QAction* item);

    // Raised with the pressed item.
    std::function<void(QAction* item)> Pressed;

protected:
    // Takes the buttons' tool-tip requests: no item shows one (Qt would repeat the caption).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddButton(const char* name, const QString& caption, const char* icon, bool enabled);
    QAction* AddSeparator(const char* name);
};

} // namespace quobra
