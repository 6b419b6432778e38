#include "ui/menus/Menu_Edit.h"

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
    FillNamedCaptions();
}

} // namespace quobra
