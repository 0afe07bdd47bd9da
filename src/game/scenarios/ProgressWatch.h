#pragma once

#include "engine/core/Component.h"

namespace Engine {
class World;
}

namespace Game::Scenarios {

/// Watches a level in play for the moment it can no longer be won, so the HUD can offer a restart
/// instead of leaving the player guessing. Progress is possible while any of these holds:
///
///   Moving     a rigid body that is not kinematic moves faster than RestSpeed (or turns faster
///              than RestTurn), or an escape level's walker is walking;
///   Path       an escape level's subject has a complete path to its goal (it is on its way);
///   Connector  a screw connector of the structure is still joined (taking it out may change it).
///
/// Once none of them has held for HopelessSeconds of game time in a row, the level is hopeless
/// until one holds again. A level whose scenario has published its result is never hopeless.
///
/// It lives on the level's scenario manager object, added there by For() on first use, so it goes
/// with the level.
class ProgressWatch : public Engine::Component {
public:
    /// Game seconds without any possible progress after which the level counts as hopeless.
    static constexpr float HopelessSeconds = 10.0f;
    /// Speed below which a body counts as at rest, m/s.
    static constexpr float RestSpeed = 0.05f;
    /// Turn rate below which a body counts as at rest, radians per second.
    static constexpr float RestTurn = 0.1f;

    /// The level's watch: the one on its scenario manager's object, added there when missing;
    /// nullptr in a world without a scenario manager.
    static ProgressWatch* For(Engine::World& world);

    /// Whether anything could still change the level's outcome now.
    static bool ProgressPossible(Engine::World& world);

    /// True once no progress has been possible for HopelessSeconds in a row.
    bool IsHopeless() const { return _stillSeconds >= HopelessSeconds; }
    /// Game seconds in a row without possible progress.
    float StillSeconds() const { return _stillSeconds; }

protected:
    void Update() override;

private:
    float _stillSeconds = 0.0f;
};

}  // namespace Game::Scenarios
