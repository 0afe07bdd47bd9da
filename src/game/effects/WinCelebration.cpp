/*
 * Listens for scenario success while enabled, works out a point from the main camera's transform
 * at that moment and leaves the copying to SpawnEffect.
 */
#include "game/effects/WinCelebration.h"

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/effects/SpawnEffect.h"

namespace Game::Effects {

using CoreTemplate::Scripts::ScenarioEventBus;
using CoreTemplate::Scripts::ScenarioEventType;

void WinCelebration::Describe(Engine::FieldList<WinCelebration>& fields) {
    fields.Field("burst", &WinCelebration::burst);
}

void WinCelebration::OnEnable() {
    ScenarioEventBus::Subscribe(ScenarioEventType::Success, this, &WinCelebration::OnScenarioSucceeded);
}

void WinCelebration::OnDisable() {
    // Must name the same event, object and method as the subscription in OnEnable.
    ScenarioEventBus::Unsubscribe(ScenarioEventType::Success, this, &WinCelebration::OnScenarioSucceeded);
}

void WinCelebration::OnScenarioSucceeded() {
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!camera)
        return;
    const Engine::Transform& view = camera->Owner().GetTransform();
    // The distance follows the view direction, but the drop is along world y: a camera at (0, 5,
    // 0) with forward (0, 0, 1) puts the burst at (0, 2.5, 7).
    SpawnEffect(burst,
                view.Position() + view.Forward() * DistanceAhead - glm::vec3(0.0f, DropBelowView, 0.0f),
                *this, "burst");
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::WinCelebration)
