#pragma once

#include <string_view>

#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/input/Finger.h"
#include "game/interaction/Dragger.h"
#include "game/interaction/ICameraStatMediator.h"
#include "game/interaction/TouchController.h"

namespace Game::Interaction {

/// Part dragging: a finger put on a structure part places the drag handle at the touched point and
/// ties the part to it with the handle's spring; while the finger moves, the handle stays on the
/// finger's view ray at the distance at which the part was touched, and the spring pulls the part
/// after it. Lifting the finger lets go (the part keeps its velocity). Only the nearest hit counts:
/// a connector, a bolt or the ground in front of a part prevents the grab. While a part is held the
/// orbit camera stays still.
class DraggerTouchController : public TouchController, public ICameraStatMediator {
public:
    /// How far the pick ray reaches from the camera, world units.
    static constexpr float RayDistance = 100.0f;
    /// Tag of the colliders that can be dragged.
    static constexpr std::string_view StructurePartTag = "StructurePart";
    /// Ray directions at or below this length count as zero.
    static constexpr float ZeroLength = 0.00001f;

    /// The drag handle (scene content).
    Engine::Ref<Dragger> dragger;

    /// Camera distance of the touched point at the last grab, world units.
    float DragDistance() const { return _dragDistance; }
    /// True while the handle's spring holds a body.
    bool ShouldBlockCameraControls() override;

    static void Describe(Engine::FieldList<DraggerTouchController>& fields);

protected:
    void OnFingerDown(const Engine::Finger& finger) override;
    void OnFingerSet(const Engine::Finger& finger) override;
    void OnFingerUp(const Engine::Finger& finger) override;

private:
    float _dragDistance = 0.0f;
};

}  // namespace Game::Interaction
