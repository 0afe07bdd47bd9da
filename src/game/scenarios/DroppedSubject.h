#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldList.h"
#include "engine/physics/Collision.h"
#include "game/scenarios/DropCollisionType.h"

namespace Game::Scenarios {

/// The falling subject of a drop level. Its first contact with a tagged surface decides the level:
/// "RightTarget" succeeds, "WrongTarget" and "Ground" fail; contacts with anything else (structure
/// parts, untagged objects) are passed over. After the deciding contact it stops listening and its
/// own object is tagged "Untagged", so later bounces decide nothing.
class DroppedSubject : public Engine::Component {
public:
    static constexpr std::string_view GroundTag = "Ground";
    static constexpr std::string_view RightTargetTag = "RightTarget";
    static constexpr std::string_view WrongTargetTag = "WrongTarget";
    static constexpr std::string_view UntaggedTag = "Untagged";

    /// Raised once, at the deciding contact: the contact, whether it succeeds, and what was hit.
    /// Listeners are added at run time (the drop scenario adds its own at start).
    Engine::Event<const Engine::Collision&, bool, DropCollisionType> OnTargetCollision;

    /// Whether contacts are still evaluated.
    bool IsChecking() const { return _shouldContinueChecking; }

    static void Describe(Engine::FieldList<DroppedSubject>& fields);

    void OnCollisionEnter(const Engine::Collision& other) override;

private:
    void StopChecking();

    bool _shouldContinueChecking = true;
};

}  // namespace Game::Scenarios
