#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldList.h"

namespace Game::Scenarios {

/// A trigger volume that raises OnTriggerBoxEnter each time a collider bearing `tag` enters it
/// (no once-only guard). Colliders with another tag are passed over.
class TriggerBox : public Engine::Component {
public:
    /// Raised on every qualifying entry.
    Engine::Event<> OnTriggerBoxEnter;

    const std::string& Tag() const { return tag; }

    static void Describe(Engine::FieldList<TriggerBox>& fields);

    void OnTriggerEnter(Engine::Collider& other) override;

private:
    /// Tag of the colliders this box reacts to.
    std::string tag;
};

}  // namespace Game::Scenarios
