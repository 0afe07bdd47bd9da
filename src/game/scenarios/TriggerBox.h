#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"

namespace Game::Scenarios {

/// One listener of a trigger box set in content: the named action (TriggerBoxActions) run on the
/// target object, with its argument.
struct TriggerBoxListener {
    /// The object the action works on.
    Engine::Ref<Engine::SceneObject> target;
    /// A name registered in TriggerBoxActions ("SetActive", "Actor.ChangeState", ...).
    std::string action;
    /// What the action needs ("false", "Happy", a clip name); may be empty.
    std::string argument;

    static void Describe(Engine::FieldList<TriggerBoxListener>& fields);
};

/// A trigger volume that reacts each time a collider bearing `tag` enters it (no once-only
/// guard); colliders with another tag are passed over. A qualifying entry runs the listeners set
/// in content (`listeners`, in order), then raises OnTriggerBoxEnter for the listeners added at run
/// time. A content listener whose target has gone is skipped with a warning. The content checker
/// reports listeners without a target, with an unknown action, or whose action cannot work on
/// their target (ListenersCheckName).
class TriggerBox : public Engine::Component {
public:
    /// Name of the content check of the listeners.
    static constexpr const char* ListenersCheckName =
        "trigger box listeners name an action their target can run";

    /// Raised on every qualifying entry, after the content listeners.
    Engine::Event<> OnTriggerBoxEnter;

    const std::string& Tag() const { return tag; }
    const std::vector<TriggerBoxListener>& Listeners() const { return listeners; }

    static void Describe(Engine::FieldList<TriggerBox>& fields);

    void OnTriggerEnter(Engine::Collider& other) override;

private:
    /// Tag of the colliders this box reacts to.
    std::string tag;
    /// The listeners set in content, run in order on every qualifying entry.
    std::vector<TriggerBoxListener> listeners;
};

}  // namespace Game::Scenarios
