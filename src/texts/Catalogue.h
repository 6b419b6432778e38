#pragma once

#include <QLocale>

namespace quobra {

// Installs the translation catalogue ":/i18n/quobra_<language>.qm" that best matches the
// locale on the application, replacing one installed by an earlier call. Returns false
// when there is no catalogue for the locale (or no application object): texts then stay
// in English.
//
// A catalogue must hold every key of a module whose English text another key of that module
// shares (left untranslated: with the English text as its translation). lrelease stores the
// first of such keys without its disambiguation, and QTranslator falls back to that entry
// for a key it lacks, lending it the other key's translation.
bool Texts_InstallCatalogue(const QLocale& locale = QLocale::system());

} // namespace quobra
