#pragma once

#include <QApplication>

namespace quobra {

struct CertificateQuestion;

// The Qt application object: runs the application object's start-up and events, and catches
// every error that escapes an event handler so the application goes on.
class MainApplication : public QApplication
{
    Q_OBJECT
public:
    MainApplication(int& argc, char** argv);

    // Start-up in order: the file types, the application object with its hooks and menu
    // handlers, then its Opening and DocumentCreated events.
    void Start();
    // The event loop; an error escaping it is reported and the loop runs again.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;

    // The standard alert about a server certificate that failed verification: host, reason and
    // fingerprint, Connect or Cancel. True means connect.
    static bool AskAboutCertificate(const CertificateQuestion& question);
    // Whether a window of the application (not a menu or tooltip) is on screen.
    static bool HasVisibleWindow();

protected:
    bool event(QEvent* event) override;

private:
    void BindApplicationHooks();
};

} // namespace quobra
