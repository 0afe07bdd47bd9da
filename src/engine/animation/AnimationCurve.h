#pragma once

// A curve of keys with slopes, as level editors store easing and animation curves. Between two
// keys the value follows a cubic Hermite segment built from the keys' values and the slopes
// leaving the first key and entering the second; outside the keys the curve holds the end values.
//
//   AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
//   const float progress = ease.Evaluate(elapsed / duration);
//
// As a component field (declared in Describe like any other field) a curve is written either as a
// preset name, "linear" or "easeInOut" (time 0..1 to value 0..1), or as
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...]}
// with key times in increasing order; a tangent of "Infinity" holds the key's value until the next
// key (a step).

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace Engine {

class FieldContext;
template <typename Owner>
class FieldList;
template <typename T, typename>
struct FieldCodec;

/// One key of a curve: where it is, its value there, and the slopes (value units per time unit)
/// arriving at it from the left and leaving it to the right.
struct Keyframe {
    /// Position of the key on the curve's time axis.
    float time = 0;
    /// The curve's value at `time`.
    float value = 0;
    /// Slope of the segment that ends at this key, at this key.
    float inTangent = 0;
    /// Slope of the segment that starts at this key, at this key.
    float outTangent = 0;

    bool operator==(const Keyframe&) const = default;
    static void Describe(FieldList<Keyframe>& fields);
};

class AnimationCurve {
public:
    /// An empty curve: Evaluate returns 0 everywhere.
    AnimationCurve() = default;
    /// A curve through `keys`; they are ordered by time (keys with equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// The value at `time`: the Hermite segment of the two keys around it, the first key's value
    /// before the first key and the last key's value after the last.
    float Evaluate(float time) const;

    /// A straight line from (t0, v0) to (t1, v1): both keys carry the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), starting and ending with zero slope (smoothstep for 0..1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// The keys in time order.
    const std::vector<Keyframe>& Keys() const { return _keys; }

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

/// Curve fields: "linear", "easeInOut" or {"keys": [...]} (see the top of this file).
template <>
struct FieldCodec<AnimationCurve, void> {
    static void Read(const nlohmann::json& value, AnimationCurve& out, FieldContext& context);
    static nlohmann::json Write(const AnimationCurve& value, FieldContext& context);
};

}  // namespace Engine
