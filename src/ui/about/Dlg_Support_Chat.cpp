#include "ui/about/Dlg_Support_Chat.h"

#include "app/Main.h"
#include "texts/kStandardButtons.h"
#include "ui/controls/HTMLViewer.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/log_update/VersionCheckRules.h"

#include <QEvent>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace quobra {

namespace {

QPointer<Dlg_Support_Chat>& SharedWindow()
{
    static QPointer<Dlg_Support_Chat> window;
    return window;
}

} // namespace

Dlg_Support_Chat* Dlg_Support_Chat::Shared()
{
    QPointer<Dlg_Support_Chat>& window = SharedWindow();
    if (!window) {
        window = new Dlg_Support_Chat;
        window->show();
    }
    return window;
}

Dlg_Support_Chat::Dlg_Support_Chat()
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Dlg_Support_Chat"));
    setWindowTitle(kStandardButtons::kHelpBtn());
    setMinimumSize(64, 64);
    // Placed as it is shown: on screen, cascaded from the main window that asked for it.
    resize(600, 720);
    DialogFrame::AddCloseAction(this, [this] { return close(); });
    HTMLViewer1 = new HTMLViewer(this);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    HTMLViewer1->setGeometry(rect());
    connect(HTMLViewer1->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A failed load is tried again at the next activation; a navigation the viewer refused
        // (a link handed to the desktop, say) leaves the page, and its conversation, as it was.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            Status_PageLoaded = false;
    });
}

QString Dlg_Support_Chat::PageAddress() const
{
    return VersionCheckRules::SupportChatAddress(App().MakerSite);
}

void Dlg_Support_Chat::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activated();
}

void Dlg_Support_Chat::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    HTMLViewer1->setGeometry(rect());
}

void Dlg_Support_Chat::Event_Activated()
{
    // A reload would end the conversation under way.
    if (Status_PageLoaded)
        return;
    Status_PageLoaded = true;
    HTMLViewer1->LoadURL(PageAddress());
}

} // namespace quobra
