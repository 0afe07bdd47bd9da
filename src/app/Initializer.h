#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// The composition root of a level scene. Its creation step clears the routine runner and the
/// service locator, then builds and registers the level's six services in a fixed order: panel
/// manager, wallet, save manager, booster inventory, haptics, interstitial pacing. When its object
/// is destroyed (with the level scene) it unregisters and disposes them, each exactly once.
///
/// It wakes before every other component of its scene (the lowest execution priority), so no
/// component of the scene fetches a service before the services exist.
class Initializer : public Engine::Component {
public:
    /// Execution priority of the bootstrap: before everything else.
    static constexpr std::int32_t Priority = std::numeric_limits<std::int32_t>::min();
    /// Game seconds the save manager waits before a delayed save.
    static constexpr float SaveDelay = 5.0f;

    std::int32_t ExecutionPriority() const override { return Priority; }

    static void Describe(Engine::FieldList<Initializer>&);

protected:
    /// The creation step. A derived bootstrap that overrides it calls this one first.
    void Awake() override;
    /// The destruction sequence.
    void OnDestroy() override;
};

}  // namespace CoreTemplate::Scripts
