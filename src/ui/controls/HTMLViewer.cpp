#include "ui/controls/HTMLViewer.h"

#include "app/Main.h"
#include "ui/seams/Seams.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

namespace quobra {

namespace {

bool IsHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

bool OnMakerSite(const QUrl& url)
{
    const QUrl site(App().MakerSite_Secure());
    return IsHttps(url) && url.host().compare(site.host(), Qt::CaseInsensitive) == 0 && url.port(443) == site.port(443);
}

enum class Navigation { Show, OpenOnDesktop, Refuse };

// What becomes of a navigation to url: in the page itself (mainFrame) or in a frame of it,
// started by a link (or a script's change of location) or otherwise (a redirect, a form).
Navigation Judge(const QUrl& url, bool mainFrame, bool link)
{
    if (!mainFrame) {
        // The parts of a page: embedded services over https, and what the page makes itself.
        const QString scheme = url.scheme().toLower();
        const bool local = scheme == QLatin1String("data") || scheme == QLatin1String("blob")
            || scheme == QLatin1String("about");
        return IsHttps(url) || local ? Navigation::Show : Navigation::Refuse;
    }
    if (OnMakerSite(url))
        return Navigation::Show;
    return link && IsHttps(url) ? Navigation::OpenOnDesktop : Navigation::Refuse;
}

class ViewerPage : public QWebEnginePage
{
public:
    // How long after the user's click or key its link may still arrive (as a browser lets a
    // click open one window for a while).
    static constexpr int UserActionSpanMs = 5000;

    explicit ViewerPage(QObject* parent)
        : QWebEnginePage(parent)
    {
        // A page may ask for a window only when the user clicked for it; such a window opens
        // on the desktop, never inside the application.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() && IsHttps(request.requestedUrl()) && TakeUserAction())
                Seams::OpenUrl(request.requestedUrl());
        });
    }

    // The user clicked the page or pressed a key on it.
    void NoteUserAction() { LastUserAction.start(); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // A script's change of location arrives as a clicked link too: only the user's own
        // action lets one reach the desktop's browser, and only once.
        switch (Judge(url, isMainFrame, type == NavigationTypeLinkClicked)) {
        case Navigation::Show:
            // A new page starts without the user's action on the one before.
            if (isMainFrame)
                LastUserAction.invalidate();
            return true;
        case Navigation::OpenOnDesktop:
            if (TakeUserAction())
                Seams::OpenUrl(url);
            return false;
        case Navigation::Refuse:
            break;
        }
        return false;
    }

private:
    bool TakeUserAction()
    {
        if (!LastUserAction.isValid() || LastUserAction.hasExpired(UserActionSpanMs))
            return false;
        LastUserAction.invalidate();
        return true;
    }

    QElapsedTimer LastUserAction;
};

} // namespace

HTMLViewer::HTMLViewer(QWidget* parent)
    : QWebEngineView(parent)
{
    setPage(new ViewerPage(this));
    connect(page(), &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        QWebEngineCertificateError answer = error;
        const QList<QSslCertificate> chain = answer.certificateChain();
        const bool trusted = answer.isOverridable() && !chain.isEmpty()
            && QSslCertificate::verify(chain, answer.url().host()).isEmpty();
        if (trusted)
            answer.acceptCertificate();
        else
            answer.rejectCertificate();
    });
}

void HTMLViewer::LoadURL(const QString& address)
{
    load(QUrl(address));
}

bool HTMLViewer::event(QEvent* event)
{
    // The surface that takes the user's input is a child the web engine makes when it needs it.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool HTMLViewer::eventFilter(QObject* watched, QEvent* event)
{
    bool userAction = event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        userAction = !key->isAutoRepeat()
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
    }
    if (userAction) {
        if (auto* viewer = dynamic_cast<ViewerPage*>(page()))
            viewer->NoteUserAction();
    }
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace quobra
