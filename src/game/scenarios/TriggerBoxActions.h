#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Game::Scenarios {

/// One named thing a trigger box can do to a target object when it fires, for listeners set in
/// content (TriggerBoxListener). `check` says why the action cannot work on a target with an
/// argument, so the content checker reports it before anyone plays; `run` does it.
struct TriggerBoxAction {
    /// The reason the action cannot run on `target` with `argument`; empty when it can.
    std::function<std::string(const Engine::SceneObject& target, const std::string& argument)> check;
    std::function<void(Engine::SceneObject& target, const std::string& argument)> run;
};

/// The registry of trigger box actions by name. It starts with the built-in ones:
///
///   SetActive             activates the target ("true" or empty) or deactivates it ("false")
///   Actor.ChangeState     the target's actor becomes "Happy", "Sad" or "Dead"
///   Animator.SetTrigger   sets the trigger named by the argument on the target's animator
///   ParticleEmitter.Play  plays the target's particle emitter once
///   Sound.Play            plays the clip named by the argument (under content/audio/) as a 2D sound
///
/// Main thread only.
class TriggerBoxActions {
public:
    /// Adds or replaces the action `name`.
    static void Register(const std::string& name, TriggerBoxAction action);
    /// The action `name`, or nullptr.
    static const TriggerBoxAction* Find(const std::string& name);
    /// Every registered name, in name order.
    static std::vector<std::string> Names();
};

}  // namespace Game::Scenarios
