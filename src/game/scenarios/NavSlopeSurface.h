#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {
class Collider;
}

namespace Game::Scenarios {

/// Which axis of a slope body points along the slope.
enum class SlopeAxis : std::int32_t { None = 0, X = 1, Y = 2, Z = 4 };

/// A slope that is not part of the navigation mesh and comes into place during play (a plank that
/// swings down from a ledge). Every frame it places its two end markers on the slope body's axis
/// and computes a walk target beyond each end; once the configured bottom collider enters this
/// object's trigger volume while the slope lies spread out along world x (the targets more than
/// MinSpreadX apart), it links for good and announces itself with the higher target as the start
/// and the lower as the end. A NavSlopeWalker listens and carries its character across.
class NavSlopeSurface : public Engine::Component {
public:
    /// Height of the walk targets above the end markers (m).
    static constexpr float TargetHeight = 0.65f;
    /// How far apart along world x the two targets must be for a landing to count (m).
    static constexpr float MinSpreadX = 2.0f;

    /// Raised once, on landing, with the start (the higher target) and the end.
    Engine::Event<glm::vec3, glm::vec3> onSurfaceReady;
    /// The slope to cross after this one (optional).
    Engine::Ref<NavSlopeSurface> nextSlope;

    /// Walk target beyond end A and beyond end B, world space (m).
    glm::vec3 TargetA() const { return targetA; }
    glm::vec3 TargetB() const { return targetB; }
    /// True once the slope has landed; never cleared.
    bool IsLinked() const { return isLinked; }
    /// The collider whose entry means the slope is in place (nullptr when unset).
    Engine::Collider* BottomSurface() const { return buttomSurface.Get(); }
    /// The slope body (nullptr when unset).
    Engine::Transform* SlopeBody() const { return parent.Get(); }

    /// The start (the higher target; B when both are level) and the end of a walk down the slope.
    void WalkEnds(glm::vec3& start, glm::vec3& end) const;
    /// Places the end markers and recomputes the targets now (Update does it every frame).
    void UpdateTargets();

    static void Describe(Engine::FieldList<NavSlopeSurface>& fields);

    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    void Update() override;

private:
    Engine::Ref<Engine::Transform> parent;
    /// Length of the walkable surface (m).
    float surfaceLenght = 8.0f;
    /// How far each walk target lies beyond its end, horizontally (m).
    float offsetDistance = 8.0f;
    Engine::Ref<Engine::Transform> targetEndA;
    Engine::Ref<Engine::Transform> targetEndB;
    SlopeAxis forwardAxis = SlopeAxis::None;
    Engine::Ref<Engine::Collider> buttomSurface;

    glm::vec3 targetA{0.0f};
    glm::vec3 targetB{0.0f};
    bool isLinked = false;
};

}  // namespace Game::Scenarios
