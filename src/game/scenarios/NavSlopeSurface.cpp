#include "game/scenarios/NavSlopeSurface.h"

#include <cmath>
#include <limits>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace Game::Scenarios {
namespace {

constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};

// `axis` without its component along world up; not renormalised, so a tilted axis comes out
// shorter by the cosine of its tilt.
glm::vec3 Horizontal(const glm::vec3& axis) {
    const float upLength = glm::dot(WorldUp, WorldUp);
    if (upLength < std::numeric_limits<float>::epsilon())
        return axis;
    return axis - WorldUp * (glm::dot(axis, WorldUp) / upLength);
}

}  // namespace

void NavSlopeSurface::Describe(Engine::FieldList<NavSlopeSurface>& fields) {
    fields.Field("parent", &NavSlopeSurface::parent)
        .Field("surfaceLenght", &NavSlopeSurface::surfaceLenght)
        .Field("offsetDistance", &NavSlopeSurface::offsetDistance)
        .Field("targetEndA", &NavSlopeSurface::targetEndA)
        .Field("targetEndB", &NavSlopeSurface::targetEndB)
        .Field("forwardAxis", &NavSlopeSurface::forwardAxis)
        .Field("buttomSurface", &NavSlopeSurface::buttomSurface)
        .Field("nextSlope", &NavSlopeSurface::nextSlope);
}

void NavSlopeSurface::Update() {
    UpdateTargets();
}

void NavSlopeSurface::UpdateTargets() {
    Engine::Transform* endA = targetEndA.Get();
    Engine::Transform* endB = targetEndB.Get();
    const Engine::Transform* body = parent.Get();
    // A missing reference keeps the previous targets. If none were ever computed both are zero,
    // their spread is 0 and the slope cannot link.
    if (!endA || !endB || !body)
        return;
    endA->SetLocalPosition({-0.5f * surfaceLenght, 0.0f, 0.0f});
    endB->SetLocalPosition({0.5f * surfaceLenght, 0.0f, 0.0f});
    const glm::vec3 axis = forwardAxis == SlopeAxis::X   ? body->Right()
                           : forwardAxis == SlopeAxis::Y ? body->Up()
                                                         : body->Forward();
    const glm::vec3 forward = Horizontal(axis);
    // An axis tilted 60 degrees leaves a horizontal part of length 0.5, so an offset of 8 moves
    // each target 4 m outwards.
    targetA = endA->Position() + WorldUp * TargetHeight - forward * offsetDistance;
    targetB = endB->Position() + WorldUp * TargetHeight + forward * offsetDistance;
}

void NavSlopeSurface::WalkEnds(glm::vec3& start, glm::vec3& end) const {
    if (targetA.y > targetB.y) {
        start = targetA;
        end = targetB;
    } else {
        start = targetB;
        end = targetA;
    }
}

void NavSlopeSurface::OnTriggerEnter(Engine::Collider& other) {
    // Targets at x = 1 and x = 2.5 fail with a spread of 1.5, however far apart they are along z.
    // A refused entry is not remembered: the collider has to enter again.
    if (std::abs(targetB.x - targetA.x) <= MinSpreadX || &other != buttomSurface.Get() || isLinked)
        return;
    // Set before the event, so listeners already see the slope as linked and a nested entry cannot
    // announce it twice.
    isLinked = true;
    glm::vec3 start;
    glm::vec3 end;
    WalkEnds(start, end);
    onSurfaceReady.Invoke(start, end);
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::NavSlopeSurface)
