#pragma once

#include <QWidget>

namespace quobra {

class HTMLViewer;

// The support chat: the maker's chat page in a viewer that fills the window. One at a time,
// reached through Shared(). The page loads at the first activation and is kept while the
// window is open, so a conversation survives switching windows; a load that failed is tried
// again at the next activation.
class Dlg_Support_Chat : public QWidget
{
    Q_OBJECT
public:
    // The open support-chat window, or a new one, shown centred on the main screen.
    static Dlg_Support_Chat* Shared();

    HTMLViewer* HTMLViewer1 = nullptr;

    QString PageAddress() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Dlg_Support_Chat();
    void Event_Activated();

    bool Status_PageLoaded = false;
};

} // namespace quobra
