/*
 * Selects its own tab at start through the inherited highlight.
 */
#include "ui/MapMenuButton.h"

#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void MapMenuButton::Start() {
    Select();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MapMenuButton)
