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
// the site) is refused. Only a link the user clicked (or chose with Enter) opens the desktop's
// browser, at that link's own address and once: a page's script alone never does, nor one that
// follows the user's click or key. A frame inside a page may come from elsewhere over https, or
// be made by the page itself.
class HTMLViewer : public QWebEngineView
{
    Q_OBJECT
public:
    explicit HTMLViewer(QWidget* parent = nullptr);

    // Loads the address; the page arrives asynchronously (loadFinished).
    void LoadURL(const QString& address);
};

} // namespace quobra
