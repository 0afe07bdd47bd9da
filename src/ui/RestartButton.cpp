/*
 * Hands the click to the shared ReloadLevel helper, passing this component and its class name.
 */
#include "ui/RestartButton.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void RestartButton::OnClick() {
    ReloadLevel(*this, "RestartButton");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::RestartButton)
