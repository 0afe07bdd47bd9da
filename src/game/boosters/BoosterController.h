#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "core/Singleton.h"
#include "engine/input/Finger.h"
#include "engine/scene/Template.h"
#include "game/interaction/IPhysicInteractionMediator.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Boosters {

/// The bomb booster. The booster buttons start aiming; 0.1 s later the next tap that hits
/// something in the scene throws a copy of `bombTemplate` at the point hit and runs the callback
/// the aiming was started with (the buttons end aiming from there). When a bomb explodes, every
/// collider within its radius whose object can explode is told to: screw connectors come apart and
/// fly, parts are pushed. While aiming, touches cannot start acting on the structure.
///
/// States: idle (a tap does nothing) and aiming (a tap on the scene throws a bomb). A tap that lands
/// on a UI element (the booster button itself, a pop-up) is left to the UI and throws nothing.
class BoosterController : public CoreTemplate::Scripts::Singleton<BoosterController>,
                          public Game::Interaction::IPhysicInteractionMediator {
public:
    /// How far the aiming ray reaches from the main camera, world units.
    static constexpr float _rayDistance = 100.0f;
    /// Seconds of game time between StartBombAiming and the start of aiming, so the tap that
    /// pressed the booster button throws nothing.
    static constexpr float AimDelay = 0.1f;

    /// The object copied for each throw; it must carry a Bomb. Empty: taps throw nothing.
    Engine::Template bombTemplate;

    /// True while the next tap on the scene throws a bomb.
    bool IsBombAiming() const { return _isBombAiming; }
    /// Aiming starts AimDelay seconds from now, with `callback` run after each throw.
    void StartBombAiming(std::function<void()> callback);
    /// Aiming ends at once and the callback is forgotten; an aiming start still waiting for its
    /// delay is called off too.
    void CancelBombAiming();
    /// Copies the bomb template into the scene and sends the copy to `targetPos` (world position);
    /// its explosion reaches what lies around `targetPos`.
    void ThrowBomb(glm::vec3 targetPos);

    /// True while aiming: the next tap belongs to the bomb.
    bool ShouldBlockPhysicInteraction() override { return _isBombAiming; }

    static void Describe(Engine::FieldList<BoosterController>& fields);

protected:
    /// Listens to finger taps.
    void OnEnable() override;
    /// Stops listening to finger taps.
    void OnDisable() override;

private:
    void OnFingerTap(const Engine::Finger& finger);
    // Every collider within `radius` of `position` whose object can explode is told to, once per
    // collider, in the order the overlap query returns them.
    void OnBombExploded(glm::vec3 position, float radius);

    bool _isBombAiming = false;
    std::function<void()> _aimCallback;
    // Raised by every cancel; a delayed aiming start made before it sees the change and does nothing.
    std::uint64_t _aimGeneration = 0;
};

}  // namespace Game::Boosters
