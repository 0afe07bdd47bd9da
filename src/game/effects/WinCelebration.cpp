#include "game/effects/WinCelebration.h"

#include <exception>

#include "core/events/GameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"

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
    ScenarioEventBus::Unsubscribe(ScenarioEventType::Success, this, &WinCelebration::OnScenarioSucceeded);
}

void WinCelebration::OnScenarioSucceeded() {
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (burst.Empty() || !camera)
        return;
    const Engine::Transform& view = camera->Owner().GetTransform();
    try {
        Engine::SceneObject& confetti = Engine::Instantiate(burst);
        confetti.GetTransform().SetPosition(view.Position() + view.Forward() * DistanceAhead -
                                            glm::vec3(0.0f, DropBelowView, 0.0f));
    } catch (const std::exception& error) {
        // A broken effect costs the confetti, never the win.
        Engine::Log::Error("WinCelebration '" + Owner().Path() +
                           "' could not make its burst: " + error.what());
        burst = {};
    }
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::WinCelebration)
