/*
 * Keeps at most one catalogue of its own installed. g_installed remembers that translator, so the
 * next call removes and deletes it before loading another from the ":/i18n" resources.
 */
#include "texts/Catalogue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace quobra {

namespace {

// Owned by the application object; QPointer notices when the application goes away.
QPointer<QTranslator> g_installed;

} // namespace

bool Texts_InstallCatalogue(const QLocale& locale)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;

    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }

    auto* translator = new QTranslator(app);
    // When loading fails, the earlier catalogue has already been removed, so texts fall back to
    // English.
    if (!translator->load(locale, QStringLiteral("quobra"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    g_installed = translator;
    return true;
}

} // namespace quobra
