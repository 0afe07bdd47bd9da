/*
 * Checks animation curves from two sides: the value a curve gives at a time, and the JSON form it
 * has as a component field. The evaluation tests build curves from keys or presets and compare
 * Evaluate with values worked out by hand, with finite differences or with the end keys. The field
 * tests pass a CurveHolder through DescribeFields, ReadFields and WriteFields, so a curve takes
 * the same path as in a component. Good JSON has to survive a read, a write and a second read; bad
 * JSON has to raise a FieldError that names the exact place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/TypeRegistry.h"

namespace Engine::AnimationTests {

/// A record with a curve field, read and written the way component fields are.
struct CurveHolder {
    AnimationCurve jumpCurve;
    static void Describe(FieldList<CurveHolder>& fields) {
        fields.Field("jumpCurve", &CurveHolder::jumpCurve);
    }
};

namespace {

// Reading fields needs a context for object references. Curves hold none, so this one refuses to
// resolve and writes null.
class NoReferences : public FieldContext {
public:
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

// Known values of the Hermite basis: for a segment from (0, 0) to (1, 1) with zero slopes the curve
// is smoothstep 3s² − 2s³; slopes are per unit of time, so stretching a segment in time keeps
// the value at the same fraction of it only when the slopes shrink with it.
TEST(AnimationCurve, EvaluatesHermiteSegmentsAtKnownPoints) {
    // An infinite out tangent marks a stepped key: the value stays at 2 up to time 0.99 and does
    // not move towards 7.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* label;
        AnimationCurve curve;
        float time;
        float expected;
    } cases[] = {
        {"linear quarter", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"linear falling, stretched", AnimationCurve::Linear(2, 10, 6, 2), 3.0f, 8.0f},
        {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"ease stretched over 4 s", AnimationCurve::EaseInOut(0, 1, 4, 3), 1.0f, 1.0f + 2.0f * 0.15625f},
        // Leaves 0 with slope 4 over a 2 s segment back to 0: 8 (s³ − 2s² + s) at s = 1/2.
        {"out tangent only", AnimationCurve({{0, 0, 0, 4}, {2, 0, 0, 0}}), 1.0f, 1.0f},
        // Arrives at 0 with slope 4: 8 (s³ − s²) at s = 1/2.
        {"in tangent only", AnimationCurve({{0, 0, 0, 0}, {2, 0, 4, 0}}), 1.0f, -1.0f},
        {"second segment of three keys", AnimationCurve({{0, 0}, {1, 5}, {3, 1}}), 2.0f, 3.0f},
        {"exactly on a middle key", AnimationCurve({{0, 0}, {1, 5}, {3, 1}}), 1.0f, 5.0f},
        {"stepped key holds", AnimationCurve({{0, 2, 0, inf}, {1, 7, 0, 0}}), 0.99f, 2.0f},
        {"keys given out of order", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.5f, 0.5f},
        {"empty curve", AnimationCurve(), 0.3f, 0.0f},
        {"single key", AnimationCurve({{5, 3}}), -10.0f, 3.0f},
    };
    // Two cases worked through: the ease at s = 0.25 is 3 × 0.0625 − 2 × 0.015625 = 0.15625; the
    // falling line drops 8 over 4 s, so 1 s after its start at 10 it is at 8.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.label;
}

// The slopes a key stores are the curve's slopes at that key, whatever the segment's length.
TEST(AnimationCurve, TangentsAreTheSlopesAtTheKeys) {
    struct Case {
        float t0, t1, outTangent, inTangent;
    } cases[] = {{0, 1, 2, -3}, {0, 4, 0.5f, 1.5f}, {-2, -1.5f, -6, 6}};
    for (const Case& c : cases) {
        const AnimationCurve curve({{c.t0, 1, 0, c.outTangent}, {c.t1, 2, c.inTangent, 0}});
        // The step is a thousandth of the segment, so a one-sided difference stays close to the
        // true slope. The worst case is the start of the half-second segment: the second
        // derivative there is 48, which puts the estimate off by about 48 × 0.0005 / 2 = 0.012,
        // still within 0.02.
        const float h = (c.t1 - c.t0) * 1e-3f;
        // Both differences stay inside the segment; past the end keys the curve is flat and the
        // slope would come out wrong.
        const float startSlope = (curve.Evaluate(c.t0 + h) - curve.Evaluate(c.t0)) / h;
        const float endSlope = (curve.Evaluate(c.t1) - curve.Evaluate(c.t1 - h)) / h;
        EXPECT_NEAR(startSlope, c.outTangent, 0.02f) << "segment " << c.t0 << ".." << c.t1;
        EXPECT_NEAR(endSlope, c.inTangent, 0.02f) << "segment " << c.t0 << ".." << c.t1;
    }
}

// A preset whose two keys share a time is a jump: at that time it still gives the first value, 2,
// and after it the second, 8.
TEST(AnimationCurve, PresetsHoldTheirEndValuesOutsideTheKeys) {
    struct Case {
        const char* label;
        AnimationCurve curve;
        float before, after;
    } cases[] = {
        {"linear", AnimationCurve::Linear(1, 2, 3, 8), 2, 8},
        {"ease in-out", AnimationCurve::EaseInOut(1, 2, 3, 8), 2, 8},
        {"linear, both keys at one time", AnimationCurve::Linear(1, 2, 1, 8), 2, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.Evaluate(-100.0f), c.before) << c.label;
        EXPECT_EQ(c.curve.Evaluate(1.0f), c.before) << c.label << " at the first key";
        EXPECT_EQ(c.curve.Evaluate(3.0f), c.after) << c.label << " at the last key";
        EXPECT_EQ(c.curve.Evaluate(100.0f), c.after) << c.label;
        // NaN compares false with each key time, so it has to land somewhere by rule: on the first
        // key's value.
        EXPECT_EQ(c.curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), c.before)
            << c.label << " at NaN";
    }
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    ASSERT_EQ(ease.Keys().size(), 2u);
    EXPECT_EQ(ease.Keys()[0].outTangent, 0.0f) << "ease in-out starts flat";
    EXPECT_EQ(ease.Keys()[1].inTangent, 0.0f) << "ease in-out ends flat";
    float previous = 0.0f;
    // Equal neighbours are allowed because the curve is flat near both ends; a drop is not.
    for (int i = 1; i <= 100; ++i) {
        const float value = ease.Evaluate(i / 100.0f);
        EXPECT_GE(value, previous) << "ease in-out never turns back, at " << i / 100.0f;
        previous = value;
    }
}

TEST(AnimationCurve, FieldsReadPresetsAndKeysAndReadBackWhatTheyWrote) {
    NoReferences context;
    const auto fields = DescribeFields<CurveHolder>();
    struct Case {
        const char* json;
        AnimationCurve expected;
    } cases[] = {
        {R"({"jumpCurve": "linear"})", AnimationCurve::Linear(0, 0, 1, 1)},
        {R"({"jumpCurve": "easeInOut"})", AnimationCurve::EaseInOut(0, 0, 1, 1)},
        {R"({"jumpCurve": {"keys": []}})", AnimationCurve()},
        {R"({"jumpCurve": {"keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2, "inTangent": 3,
            "outTangent": "Infinity"}, {"time": 0.5, "value": 4}]}})",
         AnimationCurve(
             {{0, 1, 0, 0}, {0.5f, 2, 3, std::numeric_limits<float>::infinity()}, {0.5f, 4, 0, 0}})},
    };
    // JSON has no infinity, so a stepped key is written as the string "Infinity". Two keys may
    // share the time 0.5, and tangents left out read as 0.
    for (const Case& c : cases) {
        CurveHolder read;
        ReadFields(fields, &read, Json::parse(c.json), context);
        EXPECT_EQ(read.jumpCurve, c.expected) << c.json;

        const Json written = WriteFields(fields, &read, context);
        // A fresh holder, so a field that was not written cannot pass on a value left from the
        // first read.
        CurveHolder again;
        ReadFields(fields, &again, written, context);
        EXPECT_EQ(again.jumpCurve, c.expected) << "written as " << written.dump();
    }
}

TEST(AnimationCurve, BadCurveValuesNameTheFieldPath) {
    struct Case {
        const char* json;
        // Starts with a dot and counts array items from 0, so keys[1] is the second key. For an
        // infinite time the path stops at the key itself.
        const char* path;
        const char* message;  // a fragment of the message
    } cases[] = {
        {R"({"jumpCurve": "bouncy"})", ".jumpCurve", "unknown curve \"bouncy\""},
        {R"({"jumpCurve": 3})", ".jumpCurve",
         "expected a curve name or an object with \"keys\", got an integer"},
        {R"({"jumpCurve": {}})", ".jumpCurve", "needs \"keys\""},
        {R"({"jumpCurve": {"keys": [], "loop": true}})", ".jumpCurve.loop", "unknown field"},
        {R"({"jumpCurve": {"keys": 1}})", ".jumpCurve.keys", "expected an array, got an integer"},
        {R"({"jumpCurve": {"keys": [{"time": "a"}]}})", ".jumpCurve.keys[0].time", "expected a number"},
        {R"({"jumpCurve": {"keys": [{}, {"tme": 1}]}})", ".jumpCurve.keys[1].tme", "unknown field"},
        {R"({"jumpCurve": {"keys": [{"time": 1}, {"time": 0}]}})", ".jumpCurve.keys[1].time",
         "must not decrease"},
        {R"({"jumpCurve": {"keys": [{"time": "Infinity"}]}})", ".jumpCurve.keys[0]", "finite"},
    };
    NoReferences context;
    const auto fields = DescribeFields<CurveHolder>();
    for (const Case& c : cases) {
        CurveHolder holder;
        try {
            ReadFields(fields, &holder, Json::parse(c.json), context);
            // Reached only when nothing was thrown, which is the failure here.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& error) {
            EXPECT_EQ(error.path, c.path) << c.json;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message)) << c.json;
        }
    }
}

}  // namespace
}  // namespace Engine::AnimationTests
