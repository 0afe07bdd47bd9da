#include "game/scenarios/ScenarioBase.h"

#include "cameras/CameraBrain.h"
#include "cameras/FollowCameraComponent.h"
#include "core/MonoExtensions.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "game/panels/IGamePanels.h"
#include "game/panels/IInstructionView.h"
#include "services/Haptics.h"

namespace Game::Scenarios {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventBus;
using CoreTemplate::Scripts::ScenarioEventType;
using CoreTemplate::Scripts::ServiceLocator;

ScenarioBase::ScenarioBase(ScenarioType type, float delay) : _type(type), delayTime(delay) {}

void ScenarioBase::OnEnable() {
    GameStateEventBus::Subscribe(GameStateEventType::GameplayDefault, this, &ScenarioBase::OnGameplayStart);
    GameStateEventBus::Subscribe(GameStateEventType::GameplaySpecial, this, &ScenarioBase::OnGameplayStart);
}

void ScenarioBase::OnGameplayStart(GameStateEventType /*state*/) {
    _scenarioInstructionPanel = Engine::Ref<Game::Panels::IInstructionView>(
        ServiceLocator::GetImplementation<Game::Panels::IGamePanels>().FindInstruction());
    if (!instructionText.Enabled())
        return;
    // A level without the panel is a content error, already reported by the panel manager.
    Game::Panels::IInstructionView* panel = _scenarioInstructionPanel.Get();
    if (!panel)
        return;
    panel->SetText(instructionText.Value());
    CoreTemplate::Scripts::MonoExtensions::Invoke(
        *this, [this] { OpenInstructionPanel(); }, delayTime);
}

void ScenarioBase::OpenInstructionPanel() {
    if (Game::Panels::IInstructionView* panel = _scenarioInstructionPanel.Get())
        panel->Open();
}

// Neither tests nor sets _isComplete: a second call would publish again, so keeping to one result
// is up to the subclass. The same holds for PublishFailed.
void ScenarioBase::PublishSuccess() {
    ScenarioEventBus::Publish(ScenarioEventType::Success);
    ServiceLocator::GetService<Game::Services::Haptics>().PlayHaptic(Game::Services::HapticKind::Success);
}

void ScenarioBase::PublishFailed() {
    ScenarioEventBus::Publish(ScenarioEventType::Failed);
    ServiceLocator::GetService<Game::Services::Haptics>().PlayHaptic(Game::Services::HapticKind::Failure);
}

void ScenarioBase::ActivateCloseUpCamera() {
    if (!followCam.Enabled())
        return;
    Game::Cameras::FollowCameraComponent* camera = followCam.Value().Get();
    if (!camera)
        return;
    // The camera's object and component are switched on before the brain is asked for it, so the
    // view does not change to a camera that is still off.
    camera->Owner().SetActive(true);
    camera->SetIsEnabled(true);
    Game::Cameras::CameraBrain::I().ActivateCamera(CloseUpCameraIndex);
}

}  // namespace Game::Scenarios
