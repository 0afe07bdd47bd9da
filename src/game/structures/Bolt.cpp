#include "game/structures/Bolt.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace Game::Structures {
namespace {
constexpr float ReturnRate = 6.0f;      // per second, after a release
constexpr float SeatTolerance = 0.01f;  // world units
}  // namespace

void Bolt::Start() {
    Engine::Transform& transform = GetTransform();
    _startPos = transform.LocalPosition();
    // The bolt stands out along its own axis (its connector's, which it sits in), TravelDistance
    // world units, however the connector is turned: the end point is found in the world and
    // brought back into the parent's space, where the positions are kept.
    const glm::vec3 seat = transform.Position();
    const glm::vec3 out = seat + TravelDistance * transform.Up();
    const Engine::Transform* parent = transform.Parent();
    _endPos =
        parent ? _startPos + (parent->InverseTransformPoint(out) - parent->InverseTransformPoint(seat)) : out;
}

void Bolt::SetScrewTightness(float drag, float deltaDrag, ScrewingDirection direction) {
    _screwingDirection = direction;
    _targetTightnessAlpha = drag;
    if (Engine::Transform* spinner = yaw.Get()) {
        spinner->Rotate(glm::vec3(0.0f, deltaDrag * -360.0f, 0.0f));
    }
}

void Bolt::Update() {
    if (_isDetached || _screwingDirection == ScrewingDirection::None)
        return;
    const float alpha = std::clamp(_targetTightnessAlpha, 0.0f, 1.0f);
    const glm::vec3 target = _startPos + (_endPos - _startPos) * alpha;
    const float t = _screwingDirection == ScrewingDirection::Screwing
                        ? 1.0f
                        : std::clamp(Engine::Time::DeltaTime() * ReturnRate, 0.0f, 1.0f);
    Engine::Transform& transform = GetTransform();
    const glm::vec3 current = transform.LocalPosition();
    const glm::vec3 next = current + (target - current) * t;
    transform.SetLocalPosition(next);
    if (glm::length(next - target) <= SeatTolerance)
        _screwingDirection = ScrewingDirection::None;
}

void Bolt::Detach() {
    Engine::Transform& transform = GetTransform();
    if (_isDetached && !transform.Parent()) {
        // Its end position was recorded relative to the connector it has left: a bolt already
        // flying stays where it is.
        if (!_warnedSecondDetach) {
            Engine::Log::Info("Bolt '" + Owner().Path() + "' is already detached; it stays where it is.");
            _warnedSecondDetach = true;
        }
        return;
    }
    _isDetached = true;
    transform.SetLocalPosition(_endPos);
    transform.SetParent(nullptr, true);
    MakeSolid();
    if (Owner().GetComponent<Engine::RigidBody>())
        return;
    auto& body = Owner().AddComponent<Engine::RigidBody>();
    body.AddImpulse(ReleaseForce * transform.Up());
    const float r1 = Engine::Random::Value();
    const float r2 = Engine::Random::Value();
    const float r3 = Engine::Random::Value();
    body.AddAngularImpulse(glm::vec3(r1, r2, r3) * ReleaseForce);
}

void Bolt::MakeSolid() {
    // A seated bolt's colliders stay off: they would stand in the way of the parts as fixed
    // obstacles. A flying one needs one to land on the ground instead of falling through it.
    const std::vector<Engine::Collider*> colliders = Owner().GetComponents<Engine::Collider>();
    for (Engine::Collider* collider : colliders)
        collider->SetEnabled(true);
    if (colliders.empty()) {
        auto& box = Owner().AddComponent<Engine::BoxCollider>();
        box.SetCenter(DetachedColliderCenter);
        box.SetSize(DetachedColliderSize);
    }
}

void Bolt::Describe(Engine::FieldList<Bolt>& fields) {
    fields.Field("yaw", &Bolt::yaw);
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::Bolt)
