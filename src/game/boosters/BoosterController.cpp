#include "game/boosters/BoosterController.h"

#include "core/MonoExtensions.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/EventSystem.h"
#include "game/boosters/Bomb.h"
#include "game/structures/IExplodable.h"

namespace Game::Boosters {

using CoreTemplate::Scripts::MonoExtensions;

void BoosterController::Describe(Engine::FieldList<BoosterController>& fields) {
    fields.Field("bombTemplate", &BoosterController::bombTemplate);
}

void BoosterController::OnEnable() {
    GetWorld().GetSystem<Engine::Touch>().OnFingerTap.Add(this, &BoosterController::OnFingerTap);
}

void BoosterController::OnDisable() {
    // While the world shuts down the touch system may be gone already.
    if (Engine::Touch* touch = GetWorld().FindSystem<Engine::Touch>())
        touch->OnFingerTap.Remove(this, &BoosterController::OnFingerTap);
}

void BoosterController::StartBombAiming(std::function<void()> callback) {
    // The routine belongs to this component, so `this` outlives it.
    MonoExtensions::Invoke(
        *this,
        [this, generation = _aimGeneration, callback = std::move(callback)] {
            if (generation != _aimGeneration)
                return;
            _isBombAiming = true;
            _aimCallback = callback;
        },
        AimDelay);
}

void BoosterController::CancelBombAiming() {
    _aimCallback = nullptr;
    _isBombAiming = false;
    // A start still waiting would otherwise resume aiming after the throw or cancel that ended it,
    // with no message shown and perhaps no bomb left to pay for it.
    ++_aimGeneration;
}

void BoosterController::OnFingerTap(const Engine::Finger& finger) {
    if (!_isBombAiming)
        return;
    // The touch system speaks before the UI: a tap on the booster button (which cancels) or on a
    // pop-up must not also throw a bomb through it.
    if (const Engine::EventSystem* ui = GetWorld().FindSystem<Engine::EventSystem>();
        ui && ui->IsOverElement(finger.ScreenPosition())) {
        return;
    }
    if (!Engine::Camera::Main(GetWorld()))
        return;
    const Engine::WorldRay ray = finger.GetRay(nullptr);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, _rayDistance,
                                  Engine::LayerMask::DefaultRaycast())) {
        return;  // empty sky: aiming goes on
    }
    ThrowBomb(hit.point);
    // Copied first: the callback is expected to cancel aiming, which clears the member.
    if (std::function<void()> callback = _aimCallback)
        callback();
}

void BoosterController::ThrowBomb(glm::vec3 targetPos) {
    if (bombTemplate.Empty())
        return;
    Engine::SceneObject& copy = Engine::Instantiate(bombTemplate);
    Bomb* bomb = copy.GetComponent<Bomb>();
    if (!bomb) {
        Engine::Log::Error("BoosterController '" + Owner().Path() + "': bombTemplate '" + copy.Name() +
                           "' carries no Game.Boosters.Bomb");
        copy.GetWorld().Destroy(copy);
        return;
    }
    bomb->InitBomb(targetPos);
    bomb->OnBombExploded.Add(this, &BoosterController::OnBombExploded);
}

void BoosterController::OnBombExploded(glm::vec3 position, float radius) {
    for (Engine::Collider* collider :
         Engine::Physics::OverlapSphere(position, radius, Engine::LayerMask::All())) {
        // One call per collider: a part with two colliders in reach is pushed twice.
        if (auto* explodable = collider->Owner().GetComponent<Game::Structures::IExplodable>())
            explodable->Explode(position, radius);
    }
}

}  // namespace Game::Boosters

BOLTFALL_REGISTER_COMPONENT(Game::Boosters::BoosterController)
