/*
 * Builds each main menu bar from MenuDefinition::Main() and, once start-up calls CompleteCaptions,
 * fills the completed captions into each Menu that All() lists and into every Menu built later;
 * one file-wide flag records that the call has happened.
 */
#include "ui/menus/Menu.h"

#include "texts/kStandardButtons.h"
#include "ui/menus/MenuDefinition.h"

#include <QAction>

namespace quobra {

namespace {
bool gCaptionsCompleted = false;
}

Menu::Menu(QWidget* parent)
    : cMenuBar(MenuDefinition::Main(), parent)
{
    if (gCaptionsCompleted)
        ApplyCompletedCaptions();
}

void Menu::CompleteCaptions()
{
    gCaptionsCompleted = true;
    for (cMenuBar* bar : All()) {
        if (auto* menu = qobject_cast<Menu*>(bar))
            menu->ApplyCompletedCaptions();
    }
}

bool Menu::CaptionsCompleted()
{
    return gCaptionsCompleted;
}

void Menu::ResetForTesting()
{
    gCaptionsCompleted = false;
}

void Menu::ApplyCompletedCaptions()
{
    FillNamedCaptions();
    Item(QStringLiteral("ItemEditMenu"))
        ->setText(kStandardButtons::kShowBtn() + QLatin1Char('/') + kStandardButtons::kEditAsBtn());
}

} // namespace quobra
