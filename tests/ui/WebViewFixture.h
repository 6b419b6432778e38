#pragma once

// What the tests of the web-page windows share: a recorder of the pages the web engine asks
// for, which blocks every address but this machine's, and bringing a window to the front.
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWidget>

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

} // namespace quobra::test
