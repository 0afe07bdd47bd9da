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

    /// Game seconds the subject must lie still, with no screw connector of the structure left
    /// joined, before it is judged by what lies straight under it.
    static constexpr float RestSeconds = 1.5f;
    /// Speed below which the subject counts as lying still, m/s.
    static constexpr float RestSpeed = 0.05f;
    /// How far below its centre the judging ray looks, m.
    static constexpr float RestRayDistance = 20.0f;

    void OnCollisionEnter(const Engine::Collision& other) override;

protected:
    /// The judgement at rest: a subject that has come to lie still on something that decides nothing
    /// (a fallen piece on a pad, a ledge of stone) once nothing is left to free is judged by the first
    /// thing straight below it other than the structure's parts and connectors: a right target wins,
    /// anything else loses. Without it such a level could never end.
    void Update() override;

private:
    void StopChecking();

    bool _shouldContinueChecking = true;
    float _restSeconds = 0.0f;
};

}  // namespace Game::Scenarios
