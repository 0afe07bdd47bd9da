#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Game::UI {

/// Swallows presses, releases and clicks on its object: each one is marked used, so the handlers
/// after it on the object skip it and callers that look at the pointer afterwards see it was taken.
/// Placed on a graphic the pointer can hit, it becomes the target of presses on that area, so the
/// objects behind it receive none.
class BlockClick : public Engine::Component,
                   public Engine::IPointerClickHandler,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler {
public:
    /// Marks the click as used.
    void OnPointerClick(Engine::PointerEventData& data) override;
    /// Marks the press as used.
    void OnPointerDown(Engine::PointerEventData& data) override;
    /// Marks the release as used.
    void OnPointerUp(Engine::PointerEventData& data) override;
};

}  // namespace Game::UI
