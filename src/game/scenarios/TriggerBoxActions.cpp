#include "game/scenarios/TriggerBoxActions.h"

#include <filesystem>
#include <map>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/actors/GenericActor.h"
#include "services/AudioManager.h"

namespace Game::Scenarios {
namespace {

using Engine::SceneObject;

std::map<std::string, TriggerBoxAction>& BuiltIn();

std::map<std::string, TriggerBoxAction>& Registry() {
    static std::map<std::string, TriggerBoxAction>& registry = BuiltIn();
    return registry;
}

template <typename T>
std::string NeedsComponent(const SceneObject& target, const char* what) {
    return target.GetComponent<T>() ? "" : std::string("the target '") + target.Path() + "' has no " + what;
}

bool ActorStateFrom(const std::string& argument, Game::Actors::ActorState& state) {
    using Game::Actors::ActorState;
    if (argument == "Happy")
        state = ActorState::Happy;
    else if (argument == "Sad")
        state = ActorState::Sad;
    else if (argument == "Dead")
        state = ActorState::Dead;
    else
        return false;
    return true;
}

std::map<std::string, TriggerBoxAction>& BuiltIn() {
    static std::map<std::string, TriggerBoxAction> actions;
    actions["SetActive"] = {
        [](const SceneObject&, const std::string& argument) -> std::string {
            return argument.empty() || argument == "true" || argument == "false"
                       ? ""
                       : "SetActive takes \"true\", \"false\" or nothing, not \"" + argument + "\"";
        },
        [](SceneObject& target, const std::string& argument) { target.SetActive(argument != "false"); }};
    actions["Actor.ChangeState"] = {
        [](const SceneObject& target, const std::string& argument) -> std::string {
            Game::Actors::ActorState state;
            if (!ActorStateFrom(argument, state))
                return "Actor.ChangeState takes \"Happy\", \"Sad\" or \"Dead\", not \"" + argument + "\"";
            return NeedsComponent<Game::Actors::GenericActor>(target, "actor");
        },
        [](SceneObject& target, const std::string& argument) {
            Game::Actors::ActorState state;
            if (auto* actor = target.GetComponent<Game::Actors::GenericActor>();
                actor && ActorStateFrom(argument, state))
                actor->ChangeState(state);
        }};
    actions["Animator.SetTrigger"] = {
        [](const SceneObject& target, const std::string& argument) -> std::string {
            if (argument.empty())
                return "Animator.SetTrigger needs the trigger's name as its argument";
            return NeedsComponent<Engine::Animator>(target, "animator");
        },
        [](SceneObject& target, const std::string& argument) {
            if (auto* animator = target.GetComponent<Engine::Animator>())
                animator->SetTrigger(argument);
        }};
    actions["ParticleEmitter.Play"] = {[](const SceneObject& target, const std::string&) -> std::string {
                                           return NeedsComponent<Engine::ParticleEmitter>(target,
                                                                                          "particle emitter");
                                       },
                                       [](SceneObject& target, const std::string&) {
                                           if (auto* emitter = target.GetComponent<Engine::ParticleEmitter>())
                                               emitter->Play();
                                       }};
    actions["Sound.Play"] = {
        [](const SceneObject&, const std::string& argument) -> std::string {
            if (argument.empty())
                return "Sound.Play needs a clip under audio/ as its argument";
            const auto file = Engine::Application::ContentDirectory() / "audio" / argument;
            return std::filesystem::is_regular_file(file) ? "" : "no clip audio/" + argument;
        },
        [](SceneObject&, const std::string& argument) {
            if (auto* audio = Game::Services::AudioManager::Existing())
                audio->Play2DSound(argument);
        }};
    return actions;
}

}  // namespace

void TriggerBoxActions::Register(const std::string& name, TriggerBoxAction action) {
    Registry()[name] = std::move(action);
}

const TriggerBoxAction* TriggerBoxActions::Find(const std::string& name) {
    auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : &found->second;
}

std::vector<std::string> TriggerBoxActions::Names() {
    std::vector<std::string> names;
    for (const auto& [name, action] : Registry())
        names.push_back(name);
    return names;
}

}  // namespace Game::Scenarios
