#include "ui/menus/Menu_Edit.h"

#include "texts/StandardMenus.h"
#include "ui/menus/MenuDefinition.h"

#include <QAction>

namespace quobra {

Menu_Edit::Menu_Edit(QWidget* parent)
    : cMenuBar(MenuDefinition::Editor(), parent)
{
}

void Menu_Edit::CompleteCaptions()
{
    // Each from its constant, so opening another editor window changes nothing.
    const QString product = QStringLiteral("Quobra");
    const QString maker = QStringLiteral("Vendrel");
    Item(QStringLiteral("AppleAboutMenu"))
        ->setText(StandardMenus::kAppleAboutMenu().replace(QLatin1String("%1"), product));
    Item(QStringLiteral("HelpAppMenu"))
        ->setText(StandardMenus::kHelpAppHelpMenu().replace(QLatin1String("%1"), product));
    Item(QStringLiteral("HelpHomePageMenu"))
        ->setText(StandardMenus::kHelpHomePageMenu().replace(QLatin1String("%1"), maker));
}

} // namespace quobra
