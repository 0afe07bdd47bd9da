#include "engine/ui/UiSystem.h"

#include "engine/render/Renderer.h"

#include <utility>

namespace Engine {

void UiSystem::Rebuild() {
    _drawList.Clear();
    Walk(_world, [&](const Graphic& graphic, const UiWalkState& state) {
        // Fully faded subtrees cost the renderer nothing.
        if (state.alpha > 0.0f)
            graphic.Draw(_drawList, state);
    });
}

void UiSystem::Render() {
    // The two lists trade places so that neither frees its storage.
    std::swap(_drawList, _previousList);
    Rebuild();
    _dirty = _marked || _drawList != _previousList;
    _marked = false;
    // Only a renderer that exists gets the list: a headless world makes none for the UI's sake.
    if (Renderer* renderer = _world.FindSystem<Renderer>())
        renderer->SubmitUi(_drawList);
}

}  // namespace Engine
