#pragma once

// Tweens: short motions of a transform over game time, started in one call.
//
//   Engine::Tween::Jump(bomb.GetTransform(), target, /*power*/ 2.0f, /*jumps*/ 1, /*duration*/ 0.8f,
//                       jumpCurve, [this] { Explode(); });
//
// A tween runs as a routine of its target's transform: it advances once per frame with the other
// routines (after Update, before LateUpdate), by the frame's game time, and belongs to the
// target's object. Deactivating or destroying that object (or an ancestor) stops it, with no
// completion callback and no further touch of the transform; so does Destroy() called earlier in
// the frame in which it would have finished. A tween on an inactive object does not start.
// A running tween allocates nothing per frame.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Transform;

/// Names one started tween; a default handle names none.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Transform& target, RoutineHandle routine);

    /// Stops the tween where it is, without its completion callback. Does nothing once it ended.
    void Kill();
    /// Whether the tween is still running (not finished, killed or stopped with its object).
    bool IsActive() const;

private:
    Ref<Transform> _target;
    RoutineHandle _routine;
};

namespace Tween {

/// Jump of the transform's world position to `end`: rises `power` units per jump above the straight
/// line, `jumps` hops, over `duration` seconds of game time; `ease` maps normalised time to progress.
/// Each hop is a parabola over its share of the progress, highest halfway; the position is exactly
/// `end` when `onComplete` runs, once, at the end. An empty `ease` curve moves linearly.
TweenHandle Jump(Transform& target, glm::vec3 end, float power, int jumps, float duration,
                 const AnimationCurve& ease, std::function<void()> onComplete = {});

/// Position shake around the start local position, restored at the end.
/// `strength`: largest offset per axis (units). `vibrato`: direction changes per second.
/// `randomness`: degrees (0..180) by which each new direction may turn away from the exact
/// reversal of the previous one. `fadeOut`: the offsets shrink linearly to nothing by the end.
TweenHandle ShakePosition(Transform& target, float duration, glm::vec3 strength, int vibrato,
                          float randomness, bool fadeOut);

}  // namespace Tween
}  // namespace Engine
