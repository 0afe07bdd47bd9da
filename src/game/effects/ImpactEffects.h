#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Template.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Effects {

/// What a player feels when parts hit the ground or each other: a puff of dust where a heavy part
/// lands (at most one per DustInterval, like the impact sounds) and, when many heavy impacts come
/// close together (a collapse), a short shake of the orbit camera rig. The shake moves the rig's
/// position only (the orbit controller turns its pivots, so the two never write the same value)
/// and ends with the rig exactly where it rested, even when another shake overlaps it. Structure
/// parts report their impacts through PartImpact; without an instance in the level it does nothing.
class ImpactEffects : public Engine::Component {
public:
    /// Normal speed (m/s) from which an impact raises dust and counts towards a collapse.
    static constexpr float HeavyImpactFrom = 3.0f;
    /// Puffs closer than this in game time are dropped, seconds.
    static constexpr float DustInterval = 0.1f;
    /// Heavy impacts within CollapseWindow seconds that make a collapse.
    static constexpr int CollapseImpacts = 5;
    static constexpr float CollapseWindow = 0.6f;
    /// Game seconds after a collapse shake before another collapse can shake the camera.
    static constexpr float ShakeCooldown = 1.5f;
    /// The collapse shake: seconds, largest offset per axis (units), direction changes per second.
    static constexpr float ShakeDuration = 0.35f;
    static constexpr float ShakeStrength = 0.1f;
    static constexpr int ShakeVibrato = 24;
    static constexpr float ShakeRandomness = 70.0f;

    /// The dust effect copied at a heavy impact (it looks after and destroys itself).
    Engine::Template dustPuff;

    /// A structure part hit something at `point` (world space) with `normalSpeed` m/s.
    static void PartImpact(glm::vec3 point, float normalSpeed);

    /// Collapse shakes started so far.
    int CollapseShakes() const { return _collapseShakes; }

    /// What it remembers of recent impacts (game times, -1 for never), so that an undo can put
    /// the level back to an earlier moment: Recall moves the times on by `shift` seconds, the game
    /// time that passed between Remember and Recall, so that every interval runs as it did.
    struct Memory {
        double lastDust = -1.0;
        double lastShake = -1.0;
        std::array<double, CollapseImpacts> heavyImpacts{};
        int heavyCount = 0;
    };
    Memory Remember() const { return {_lastDust, _lastShake, _heavyImpacts, _heavyCount}; }
    void Recall(const Memory& memory, double shift);

    static void Describe(Engine::FieldList<ImpactEffects>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnImpact(glm::vec3 point, float normalSpeed);

    double _lastDust = -1.0;
    double _lastShake = -1.0;
    // Game times of the latest heavy impacts, oldest overwritten first.
    std::array<double, CollapseImpacts> _heavyImpacts{};
    int _heavyCount = 0;
    int _collapseShakes = 0;
};

}  // namespace Game::Effects
