/*
 * Evaluates curves made of keys with slopes and converts them from and to JSON. The constructor
 * sorts the keys by time, and Evaluate relies on that order to find the segment around a time.
 * Reading accepts a preset name or a list of keys and reports faults as FieldError with the path
 * of the faulty part; writing produces the list form, even for a curve read from a preset.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/TypeRegistry.h"

namespace Engine {

void Keyframe::Describe(FieldList<Keyframe>& fields) {
    fields.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty())
        return 0.0f;
    // NaN compares false with everything; treat it as before the first key.
    if (!(time > _keys.front().time))
        return _keys.front().value;
    // Past this test `time` lies strictly between the first and last key, so the search below
    // finds a key with another before it. A curve with a single key has already returned.
    if (time >= _keys.back().time)
        return _keys.back().value;

    // First key strictly after `time`; the one before it is at or before `time`, so the segment
    // has a positive length.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;  // a stepped key holds its value until the next one

    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per unit of time; over a segment of length dt they scale by dt.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    // The four factors are the cubic Hermite basis. With EaseInOut(0, 0, 1, 1) at time 0.25, s2 is
    // 0.0625 and s3 is 0.015625, both slopes are 0, and the result is 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * m1;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at one time have no line between them; the curve then steps at t0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void FieldCodec<AnimationCurve, void>::Read(const Json& value, AnimationCurve& out, FieldContext& context) {
    if (value.is_string()) {
        const std::string preset = value.get<std::string>();
        if (preset == "linear") {
            out = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            return;
        }
        if (preset == "easeInOut") {
            out = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
            return;
        }
        throw FieldError(
            "", "unknown curve \"" + preset + "\" (expected \"linear\", \"easeInOut\" or {\"keys\": [...]})");
    }
    if (!value.is_object())
        ThrowFieldType(value, "a curve name or an object with \"keys\"");
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() != "keys")
            throw FieldError("." + it.key(), "unknown field (a curve has only \"keys\")");
    }
    const auto keysValue = value.find("keys");
    if (keysValue == value.end())
        throw FieldError("", "a curve object needs \"keys\"");

    std::vector<Keyframe> keys;
    try {
        FieldCodec<std::vector<Keyframe>>::Read(*keysValue, keys, context);
    } catch (FieldError& error) {
        // The path grows from the inside out: "[2].time" becomes ".keys[2].time".
        error.path = ".keys" + error.path;
        throw;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string path = ".keys[" + std::to_string(i) + "]";
        // Tangents are not tested here, since an infinite one is the way to write a step.
        if (!std::isfinite(keys[i].time) || !std::isfinite(keys[i].value))
            throw FieldError(path, "key time and value must be finite numbers");
        // Equal times pass and make a jump. Decreasing ones are refused here because the
        // constructor would silently reorder them.
        if (i > 0 && keys[i].time < keys[i - 1].time) {
            throw FieldError(path + ".time", "key times must not decrease (" + std::to_string(keys[i].time) +
                                                 " after " + std::to_string(keys[i - 1].time) + ")");
        }
    }
    // `out` is assigned after the last check, so a failed read leaves the caller's curve as it
    // was.
    out = AnimationCurve(std::move(keys));
}

Json FieldCodec<AnimationCurve, void>::Write(const AnimationCurve& value, FieldContext& context) {
    return Json{{"keys", FieldCodec<std::vector<Keyframe>>::Write(value.Keys(), context)}};
}

}  // namespace Engine
