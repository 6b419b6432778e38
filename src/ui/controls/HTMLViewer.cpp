#include "ui/controls/HTMLViewer.h"

#include <QSslCertificate>
#include <QSslError>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace quobra {

HTMLViewer::HTMLViewer(QWidget* parent)
    : QWebEngineView(parent)
{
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
