#pragma once

#include "ui/menus/cMenuBar.h"

namespace quobra {

// The editor windows' menu bar: File, Edit, Window and Help, with the main bar's names, captions
// and shortcuts.
class Menu_Edit : public cMenuBar
{
    Q_OBJECT
public:
    explicit Menu_Edit(QWidget* parent = nullptr);

    // Fills the captions that name the application and the maker; an editor window calls it each
    // time it opens.
    void CompleteCaptions();
};

} // namespace quobra
