#pragma once

#include <QWebEngineView>

namespace quobra {

// The embedded viewer of the maker's web pages. A certificate the web engine does not trust
// itself is accepted only when its chain and host verify against the certificate authorities
// every other web request of the application uses (the default SSL configuration).
//
// The viewer shows no address, so it shows nothing but https pages of the maker's site
// (App().MakerSite): a link or a new window to any other https page goes to the desktop's
// browser, and everything else (plain http, other schemes, redirects and form posts away from
// the site) is refused. Only the user's click (or key) on the page opens the desktop's
// browser, once: a page's script alone never does. A frame inside a page may come from
// elsewhere over https, or be made by the page itself.
class HTMLViewer : public QWebEngineView
{
    Q_OBJECT
public:
    explicit HTMLViewer(QWidget* parent = nullptr);

    // Loads the address; the page arrives asynchronously (loadFinished).
    void LoadURL(const QString& address);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quobra
