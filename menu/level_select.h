#pragma once

// The main menu's level select screen as the ads reach it: the ads' one way
// into the menu.
namespace commando::level_select {

// Fills the level list again from the unlocked levels, when a menu is up.
void refresh();

}  // namespace commando::level_select
