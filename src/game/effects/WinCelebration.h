#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Template.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Effects {

/// The burst of confetti a won level ends with: when the scenario reports success, one copy of
/// `burst` is made below the middle of the main camera's view, so it rises into the picture
/// whichever way the player has turned the camera. A lost level raises nothing.
class WinCelebration : public Engine::Component {
public:
    /// How far ahead of the camera the burst starts, units.
    static constexpr float DistanceAhead = 7.0f;
    /// How far below the view's centre line it starts, units (the confetti is thrown upwards).
    static constexpr float DropBelowView = 2.5f;

    /// The effect copied on a win (it looks after and destroys itself).
    Engine::Template burst;

    static void Describe(Engine::FieldList<WinCelebration>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnScenarioSucceeded();
};

}  // namespace Game::Effects
