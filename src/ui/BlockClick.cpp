/*
 * Marks clicks, presses and releases as used through the event data they arrive with, and keeps no
 * state between them.
 */
#include "ui/BlockClick.h"

#include "engine/core/TypeRegistry.h"

namespace Game::UI {

BOLTFALL_REGISTER_COMPONENT(Game::UI::BlockClick)

void BlockClick::OnPointerClick(Engine::PointerEventData& data) {
    data.Use();
}

void BlockClick::OnPointerDown(Engine::PointerEventData& data) {
    data.Use();
}

void BlockClick::OnPointerUp(Engine::PointerEventData& data) {
    data.Use();
}

}  // namespace Game::UI
