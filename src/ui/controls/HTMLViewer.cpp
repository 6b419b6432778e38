#include "ui/controls/HTMLViewer.h"

#include "app/Main.h"
#include "ui/seams/Seams.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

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

// Reports each click of the user's (event.isTrusted; Enter on a focused link is one too) to the
// page object as a console message: the token, a space and the address of the link clicked,
// empty when the click was on no link. It runs in a world of its own and hears the click before
// any listener of the page's, so the page's scripts can neither see the token nor change the
// link between the click and its report.
const char* const ClickReporter = R"(
(() => {
    const token = '%1';
    addEventListener('click', event => {
        if (!event.isTrusted)
            return;
        const link = event.composedPath().find(node =>
            (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) && node.hasAttribute('href'));
        console.log(token + ' ' + (link ? link.href : ''));
    }, true);
})();
)";

class ViewerPage : public QWebEnginePage
{
public:
    // How long after the user's click its link may still arrive (as a browser lets a click
    // open one window for a while).
    static constexpr int UserActionSpanMs = 5000;

    explicit ViewerPage(QObject* parent)
        : QWebEnginePage(parent)
    {
        quint32 secret[4];
        QRandomGenerator::system()->fillRange(secret);
        Token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex());
        QWebEngineScript reporter;
        reporter.setName(QStringLiteral("ClickReporter"));
        reporter.setInjectionPoint(QWebEngineScript::DocumentCreation);
        reporter.setWorldId(QWebEngineScript::ApplicationWorld);
        reporter.setRunsOnSubFrames(true);
        reporter.setSourceCode(QString::fromLatin1(ClickReporter).arg(Token));
        scripts().insert(reporter);

        // A page may ask for a window only for the link the user clicked; such a window opens
        // on the desktop, never inside the application.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() && IsHttps(request.requestedUrl()) && TakeClickedLink(request.requestedUrl()))
                Seams::OpenUrl(request.requestedUrl());
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // A script's change of location arrives as a clicked link too: only the link the user
        // clicked reaches the desktop's browser, at its own address, and only once.
        switch (Judge(url, isMainFrame, type == NavigationTypeLinkClicked)) {
        case Navigation::Show:
            // A new page starts without the user's click on the one before.
            if (isMainFrame)
                ClickedAt.invalidate();
            return true;
        case Navigation::OpenOnDesktop:
            if (TakeClickedLink(url))
                Seams::OpenUrl(url);
            return false;
        case Navigation::Refuse:
            break;
        }
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override
    {
        if (message.startsWith(Token + QLatin1Char(' '))) {
            ClickedLink = QUrl(message.mid(Token.size() + 1));
            ClickedAt.start();
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
    }

private:
    // True when url is the link of the user's last click, still fresh and not yet used.
    bool TakeClickedLink(const QUrl& url)
    {
        if (!ClickedAt.isValid() || ClickedAt.hasExpired(UserActionSpanMs) || ClickedLink.isEmpty()
            || ClickedLink != url)
            return false;
        ClickedAt.invalidate();
        return true;
    }

    QString Token;
    QUrl ClickedLink;
    QElapsedTimer ClickedAt;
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

} // namespace quobra
