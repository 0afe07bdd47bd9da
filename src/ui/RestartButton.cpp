#include "ui/RestartButton.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/flow/SceneController.h"
#include "game/scenarios/ProgressWatch.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void RestartButton::Start() {
    ClickButton::Start();
    _restScale = GetTransform().LocalScale();
}

void RestartButton::Update() {
    const Game::Scenarios::ProgressWatch* watch = Game::Scenarios::ProgressWatch::For(GetWorld());
    if (!watch || !watch->IsHopeless()) {
        if (IsPulsing()) {
            _pulseSeconds = -1.0f;
            GetTransform().SetLocalScale(_restScale);
        }
        return;
    }
    _pulseSeconds = IsPulsing() ? _pulseSeconds + Engine::Time::DeltaTime() : 0.0f;
    // Up from its own size and back, never below it.
    const float wave = 0.5f - 0.5f * std::cos(6.2831853f * PulsesPerSecond * _pulseSeconds);
    GetTransform().SetLocalScale(_restScale * (1.0f + PulseAmount * wave));
}

void RestartButton::OnClick() {
    ReloadLevel(*this, "RestartButton");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::RestartButton)
