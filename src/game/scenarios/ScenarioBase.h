#pragma once

#include <string>

#include "core/Optional.h"
#include "core/events/GameEvents.h"
#include "core/events/ScenarioType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Panels {
class IInstructionView;
}
namespace Game::Cameras {
class FollowCameraComponent;
}

namespace Game::Scenarios {

using ScenarioType = CoreTemplate::Scripts::ScenarioType;

/// Base of the level goals (demolish, drop, escape). When play starts it shows the level's
/// instruction after `delayTime`; subclasses decide the result and publish it once with
/// PublishSuccess or PublishFailed (each adds a haptic cue); a subclass may switch the view to the
/// level's close-up follow camera (virtual camera 1 by convention of the level content).
///
/// It listens to both gameplay states from every enabling on and never stops: a level that is
/// replayed is loaded afresh, and the bus skips the listeners of unloaded levels.
class ScenarioBase : public Engine::Component {
public:
    /// Index of the close-up camera in the level's camera brain.
    static constexpr std::int32_t CloseUpCameraIndex = 1;

    /// The level's kind: it chooses GameplayDefault or GameplaySpecial.
    ScenarioType Type() const { return _type; }
    /// Game seconds between the start of play and the instruction panel opening.
    float DelayTime() const { return delayTime; }
    /// Whether the scenario has published its result.
    bool IsComplete() const { return _isComplete; }
    /// The instruction panel fetched at the last start of play (nullptr before the first).
    Game::Panels::IInstructionView* InstructionPanel() const { return _scenarioInstructionPanel.Get(); }

    /// Activates the configured follow camera, switches it on and asks the camera brain for the
    /// close-up camera. Without a configured follow camera it does nothing.
    void ActivateCloseUpCamera();

    template <typename T>
    static void Describe(Engine::FieldList<T>& fields) {
        fields.Field("_type", &ScenarioBase::_type)
            .Field("instructionText", &ScenarioBase::instructionText)
            .Field("delayTime", &ScenarioBase::delayTime)
            .Field("followCam", &ScenarioBase::followCam);
    }

protected:
    /// Every subclass repeats the defaults in its construction: kind Special, 1 s delay.
    ScenarioBase(ScenarioType type, float delay);

    /// Subscribes the gameplay start to GameplayDefault, then GameplaySpecial.
    void OnEnable() override;

    /// Publishes ScenarioEventType.Success (the manager turns it into WinGame at once), then plays
    /// the success haptic.
    void PublishSuccess();
    /// Publishes ScenarioEventType.Failed (hence LoseGame), then plays the failure haptic.
    void PublishFailed();

    /// True once the result has been published; never false again.
    bool _isComplete = false;
    /// The instruction panel, fetched anew at every start of play.
    Engine::Ref<Game::Panels::IInstructionView> _scenarioInstructionPanel;
    /// The level's close-up camera, if any.
    CoreTemplate::Scripts::Optional<Engine::Ref<Game::Cameras::FollowCameraComponent>> followCam;

private:
    void OnGameplayStart(CoreTemplate::Scripts::GameStateEventType state);
    void OpenInstructionPanel();

    /// The level's kind.
    ScenarioType _type = ScenarioType::Special;
    /// The instruction shown at the start of play, only when enabled.
    CoreTemplate::Scripts::Optional<std::string> instructionText;
    /// Game seconds between the start of play and the instruction panel opening.
    float delayTime = 1.0f;
};

}  // namespace Game::Scenarios
