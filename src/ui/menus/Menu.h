#pragma once

#include "ui/menus/cMenuBar.h"

namespace quobra {

// The main menu bar: File, Edit, Server, Directory, Item, Transfer, Window and Help. Every main
// window has one, built from the same definition.
class Menu : public cMenuBar
{
    Q_OBJECT
public:
    explicit Menu(QWidget* parent = nullptr);

    // Start-up fills the captions that name the application, the maker and the Item menu's Edit
    // item, in every main bar from then on.
    static void CompleteCaptions();
    static bool CaptionsCompleted();
    // Back to the raw captions for bars built afterwards. For tests.
    static void ResetForTesting();

private:
    void ApplyCompletedCaptions();
};

} // namespace quobra
