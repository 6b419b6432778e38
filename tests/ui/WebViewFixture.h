#pragma once

// What the tests of the web-page windows share: a recorder of the pages the web engine asks
// for, which blocks every address but this machine's, bringing a window to the front, a
// script's value from a page, and waiting until a page is there to be seen and clicked.
#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <optional>

namespace quobra::test {

class PageRecorder : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.requestUrl().host() != QLatin1String("127.0.0.1")) {
            info.block(true);
            return;
        }
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            Loads.append(info.requestUrl().toString(QUrl::FullyEncoded));
    }
    // The main pages asked for, in order.
    QStringList Loads;
};

// Makes window the active window; false when it did not become active.
inline bool Activate(QWidget* window)
{
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Runs a script in the view's page and waits for its value; an invalid value on time-out.
inline QVariant Evaluate(QWebEngineView* view, const QString& script, int timeoutMs = 30000)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs))
        return QVariant();
    return answer->value_or(QVariant());
}

// Waits until the view's page has loaded and been painted on screen; false on time-out. Only
// then is it there for the user: the web engine drops the clicks that come before its first
// paint, and on a busy machine the end of the load (loadFinished) comes well before that.
inline bool WaitForPageShown(QWebEngineView* view, int timeoutMs = 20000)
{
    const QString shown = QStringLiteral("document.readyState == 'complete'"
                                         " && performance.getEntriesByName('first-contentful-paint').length > 0");
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (Evaluate(view, shown, int(deadline.remainingTime())).toBool())
            return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace quobra::test
