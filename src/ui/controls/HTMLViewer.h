#pragma once

#include <QWebEngineView>

namespace quobra {

// The embedded viewer of the maker's web pages. A certificate the web engine does not trust
// itself is accepted only when its chain and host verify against the certificate authorities
// every other web request of the application uses (the default SSL configuration).
class HTMLViewer : public QWebEngineView
{
    Q_OBJECT
public:
    explicit HTMLViewer(QWidget* parent = nullptr);

    // Loads the address; the page arrives asynchronously (loadFinished).
    void LoadURL(const QString& address);
};

} // namespace quobra
