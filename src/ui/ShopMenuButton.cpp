/*
 * Uses Start only to call DeSelect, without running a base Start.
 */
#include "ui/ShopMenuButton.h"

#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void ShopMenuButton::Start() {
    DeSelect();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopMenuButton)
