#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// Game time sums float frame deltas; without the tolerance 25 frames of 0.02 s fall a hair short
// of half a second and the tween would end one frame late.
constexpr float EndTolerance = 1e-5f;  // seconds

// Deferred destruction leaves the object alive until the end of the frame; a tween must not
// finish (and call back) on an object that is already on its way out.
bool Doomed(const SceneObject& object) {
    for (const SceneObject* node = &object; node; node = node->Parent()) {
        if (node->PendingDestroy())
            return true;
    }
    return false;
}

float SafeDuration(float duration) {
    return std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
}

// Height above the straight line, as a fraction of the jump power, at eased progress `p`: one
// parabola 4u(1 − u) per hop, zero between hops and outside 0..1.
float HopHeight(float p, int jumps) {
    if (jumps <= 0 || !(p > 0.0f) || !(p < 1.0f))
        return 0.0f;
    const float scaled = p * static_cast<float>(jumps);
    const float u = scaled - std::floor(scaled);
    return 4.0f * u * (1.0f - u);
}

Routine JumpRoutine(Transform& target, glm::vec3 end, float power, int jumps, float duration,
                    AnimationCurve ease, std::function<void()> onComplete) {
    // The routine belongs to `target`, so `target` outlives every step of it.
    const glm::vec3 start = target.Position();
    const bool linear = ease.Keys().empty();
    float elapsed = 0.0f;
    for (;;) {
        co_await NextFrame{};
        if (Doomed(target.Owner()))
            co_return;
        elapsed += Time::DeltaTime();
        if (elapsed + EndTolerance >= duration)
            break;
        const float t = elapsed / duration;
        const float p = linear ? t : ease.Evaluate(t);
        glm::vec3 position = start + (end - start) * p;
        position.y += power * HopHeight(p, jumps);
        target.SetPosition(position);
    }
    target.SetPosition(end);
    if (onComplete)
        onComplete();
}

// A unit vector at `degrees` from `axis`, turned about the axis by a random angle.
glm::vec3 TurnAway(const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 0.5f)
        return axis;  // no direction to turn (a shake of zero strength)
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 other = glm::cross(axis, side);
    const float around = Random::EffectRange(0.0f, glm::two_pi<float>());
    const float tilt = glm::radians(degrees);
    return std::cos(tilt) * axis + std::sin(tilt) * (std::cos(around) * side + std::sin(around) * other);
}

glm::vec3 RandomDirection() {
    // Uniform on the sphere: height uniform in [-1, 1], angle uniform around.
    const float z = Random::EffectRange(-1.0f, 1.0f);
    const float around = Random::EffectRange(0.0f, glm::two_pi<float>());
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(around), ring * std::sin(around), z};
}

// Keeps a direction to the axes the shake may move along, so a shake flat on one axis is as
// strong as any other (a random direction could otherwise point almost along the dead axis).
glm::vec3 OnLiveAxes(glm::vec3 direction, const glm::vec3& strength) {
    for (int axis = 0; axis < 3; ++axis) {
        if (strength[axis] == 0.0f)
            direction[axis] = 0.0f;
    }
    const float length = glm::length(direction);
    if (length > 1e-4f)
        return direction / length;
    for (int axis = 0; axis < 3; ++axis) {
        if (strength[axis] != 0.0f) {
            glm::vec3 fallback{0.0f};
            fallback[axis] = 1.0f;
            return fallback;
        }
    }
    return glm::vec3(0.0f);
}

// Where the shakes running on a transform return to. A shake started while another one is moving
// the same transform takes the first one's home rather than the displaced position it finds, so
// overlapping shakes (a blast during a collapse) still leave the transform exactly where it rested.
struct ShakeHome {
    Ref<Transform> target;
    glm::vec3 home{0.0f};
    int running = 0;
};
std::vector<ShakeHome>& ShakeHomes() {
    static std::vector<ShakeHome> homes;
    return homes;
}

// Held by a running shake: joins or opens its transform's entry and leaves it when the shake ends
// or is stopped (the routine's frame is destroyed either way).
class ShakeHomeLease {
public:
    explicit ShakeHomeLease(Transform& target) : _target(&target) {
        for (ShakeHome& entry : ShakeHomes()) {
            if (entry.target.Get() == &target) {
                ++entry.running;
                _home = entry.home;
                return;
            }
        }
        // Entries whose transform is gone are dropped on the way.
        std::erase_if(ShakeHomes(), [](const ShakeHome& entry) { return !entry.target; });
        _home = target.LocalPosition();
        ShakeHomes().push_back({_target, _home, 1});
    }
    ~ShakeHomeLease() {
        std::erase_if(ShakeHomes(),
                      [this](ShakeHome& entry) { return entry.target == _target && --entry.running == 0; });
    }
    ShakeHomeLease(const ShakeHomeLease&) = delete;
    ShakeHomeLease& operator=(const ShakeHomeLease&) = delete;
    glm::vec3 Home() const { return _home; }

private:
    Ref<Transform> _target;
    glm::vec3 _home{0.0f};
};

Routine ShakeRoutine(Transform& target, float duration, glm::vec3 strength, int shakes, float randomness,
                     bool fadeOut) {
    const ShakeHomeLease lease(target);
    const glm::vec3 home = lease.Home();
    // The shake walks in straight lines through `shakes` − 1 random offsets and back home; each
    // offset lies in the box ±strength, so every point between two of them does too.
    const float segment = duration / static_cast<float>(shakes);
    glm::vec3 direction = OnLiveAxes(RandomDirection(), strength);
    glm::vec3 from{0.0f};
    glm::vec3 to = direction * strength;
    int index = 0;  // the segment from `from` to `to`
    float elapsed = 0.0f;
    for (;;) {
        co_await NextFrame{};
        if (Doomed(target.Owner()))
            co_return;
        elapsed += Time::DeltaTime();
        if (elapsed + EndTolerance >= duration)
            break;
        const int now = std::min(static_cast<int>(elapsed / segment), shakes - 1);
        while (index < now) {
            ++index;
            from = to;
            if (index == shakes - 1) {
                to = glm::vec3(0.0f);
            } else {
                // Back the other way, turned aside by up to `randomness` degrees.
                direction = OnLiveAxes(TurnAway(-direction, Random::EffectRange(0.0f, randomness)), strength);
                const float amplitude = fadeOut ? 1.0f - static_cast<float>(index) / shakes : 1.0f;
                to = direction * strength * amplitude;
            }
        }
        const float u = std::clamp((elapsed - static_cast<float>(index) * segment) / segment, 0.0f, 1.0f);
        target.SetLocalPosition(home + from + (to - from) * u);
    }
    target.SetLocalPosition(home);
}

}  // namespace

TweenHandle::TweenHandle(Transform& target, RoutineHandle routine) : _target(&target), _routine(routine) {}

void TweenHandle::Kill() {
    if (Transform* target = _target.Get(); target && _routine)
        target->GetWorld().Routines().Stop(_routine);
    _routine = {};
}

bool TweenHandle::IsActive() const {
    const Transform* target = _target.Get();
    return target && _routine && target->GetWorld().Routines().IsRunning(_routine);
}

namespace Tween {

TweenHandle Jump(Transform& target, glm::vec3 end, float power, int jumps, float duration,
                 const AnimationCurve& ease, std::function<void()> onComplete) {
    if (!target.Owner().ActiveInHierarchy())
        return {};
    const RoutineHandle routine =
        target.StartRoutine(JumpRoutine(target, end, std::isfinite(power) ? power : 0.0f, std::max(jumps, 0),
                                        SafeDuration(duration), ease, std::move(onComplete)));
    return routine ? TweenHandle(target, routine) : TweenHandle();
}

TweenHandle ShakePosition(Transform& target, float duration, glm::vec3 strength, int vibrato,
                          float randomness, bool fadeOut) {
    if (!target.Owner().ActiveInHierarchy())
        return {};
    duration = SafeDuration(duration);
    // Direction changes over the whole shake; at least out and back.
    const int shakes = std::max(2, static_cast<int>(static_cast<float>(std::max(vibrato, 0)) * duration));
    randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
    const RoutineHandle routine =
        target.StartRoutine(ShakeRoutine(target, duration, strength, shakes, randomness, fadeOut));
    return routine ? TweenHandle(target, routine) : TweenHandle();
}

}  // namespace Tween
}  // namespace Engine
