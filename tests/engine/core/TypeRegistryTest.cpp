/*
 * Checks how component types are found by name, how their described fields travel to and from
 * JSON, and how the project settings load. FieldSample holds one member for each codec; its
 * Describe builds the field list that the registry returns, and WriteFields and ReadFields walk
 * that list on a concrete object. References to objects pass through an IdContext, which stands in
 * for a scene's ids. Rejected input is expected to throw an error that says where the value
 * stands. The settings tests change process-wide state, so their fixture loads the shipped file
 * again after each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {

// Stored in JSON as its number, so 7 reads as Broken and the text \"Busy\" is refused. The gap
// after 1 shows that values need not be consecutive.
enum class Mode : std::int32_t { Idle = 0, Busy = 1, Broken = 7 };

/// A plain record read from a nested JSON object.
struct Limits {
    // These initial values matter to the tests: a member left out of the JSON object keeps them,
    // also for each new item of a list.
    float low = -1.0f;
    float high = 1.0f;
    // The strings are the JSON keys. A key that is not listed here is an unknown field and an
    // error.
    static void Describe(FieldList<Limits>& fields) {
        fields.Field("low", &Limits::low);
        fields.Field("high", &Limits::high);
    }
};

/// A component with one field of every kind the codecs know.
class FieldSample : public Component {
public:
    // The defaults test spells out each of these initial values as JSON, so a change here needs
    // the same change there. The fractions are exact in binary, which lets that test compare for
    // equality.
    bool flag = true;
    std::int32_t count = 3;
    float speed = 2.5f;
    // JSON has no number for infinity, so this one is written as the text \"Infinity\".
    float breakForce = std::numeric_limits<float>::infinity();
    std::string label = "crate";
    glm::vec2 size{1.0f, 2.0f};
    glm::vec3 offset{0.0f, 1.0f, 0.0f};
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    // glm takes w first, so this is the identity. In JSON a rotation is a triple of Euler angles,
    // here three zeros.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mode mode = Mode::Busy;
    std::vector<std::int32_t> steps{1, 2};
    // A fixed-size array accepts exactly two items, while the vector above takes any number.
    std::array<float, 2> pair{0.5f, 0.25f};
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Limits limits;
    std::vector<Limits> stages;

    // Templated on the list's owner so that a derived type can pass its own list and get these
    // fields as part of it.
    template <typename Owner>
    static void DescribeBase(FieldList<Owner>& fields) {
        fields.Field("flag", &FieldSample::flag);
        fields.Field("count", &FieldSample::count);
    }
    // The order of these calls is the order of the registered fields and is checked by name.
    // Calling DescribeBase first is what puts the base fields in front.
    static void Describe(FieldList<FieldSample>& fields) {
        DescribeBase(fields);
        fields.Field("speed", &FieldSample::speed)
            .Field("breakForce", &FieldSample::breakForce)
            .Field("label", &FieldSample::label)
            .Field("size", &FieldSample::size)
            .Field("offset", &FieldSample::offset)
            .Field("colour", &FieldSample::colour)
            .Field("turn", &FieldSample::turn)
            .Field("mode", &FieldSample::mode)
            .Field("steps", &FieldSample::steps)
            .Field("pair", &FieldSample::pair)
            .Field("target", &FieldSample::target)
            .Field("anchor", &FieldSample::anchor)
            .Field("limits", &FieldSample::limits)
            .Field("stages", &FieldSample::stages);
    }
};

/// A type registered without fields.
class PlainSample : public Component {};

}  // namespace Engine::CoreTests

// Stands at global scope with the full name. The tests look the types up under the same name with
// dots in place of the double colons.
BOLTFALL_REGISTER_COMPONENT(Engine::CoreTests::FieldSample)
BOLTFALL_REGISTER_COMPONENT(Engine::CoreTests::PlainSample)

namespace Engine::CoreTests {
namespace {

using Testing::TestWorld;

// Object references by number, as a scene file's ids.
class IdContext : public FieldContext {
public:
    // Holds plain pointers and owns nothing, so the world that made the objects has to outlive the
    // context; the tests declare the world first.
    std::map<std::int64_t, SceneObject*> objects;
    // Reports a failure by filling the error text and returning null. The reading code turns that
    // text into a FieldError, as the rows for target and anchor show.
    SceneObject* ResolveObject(const Json& reference, std::string& error) override {
        // Accepts signed and unsigned JSON integers but no fractions, so even 1.0 is refused as an
        // id.
        if (!reference.is_number_integer()) {
            error = "expected an object id, got " + JsonKind(reference);
            return nullptr;
        }
        auto it = objects.find(reference.get<std::int64_t>());
        if (it == objects.end()) {
            error = "no object with id " + reference.dump();
            return nullptr;
        }
        return it->second;
    }
    // Searches the map by value, since it is keyed the other way round; the few objects of a test
    // make that cheap enough.
    Json ReferenceTo(const SceneObject* object) override {
        for (auto [id, candidate] : objects) {
            if (candidate == object)
                return id;
        }
        // Becomes a JSON null. An unset reference ends up here too, because no entry holds a null
        // pointer, and that is why the defaults show null for target and anchor.
        return nullptr;
    }
};

const ComponentType& SampleType() {
    const ComponentType* type = TypeRegistry::Find("Engine.CoreTests.FieldSample");
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // hence EXPECT.
    EXPECT_NE(type, nullptr);
    return *type;
}

TEST(TypeRegistry, TypesRegisterUnderTheirDottedNames) {
    const ComponentType& type = SampleType();
    EXPECT_EQ(type.shortName, "FieldSample");
    // Compares addresses, so the lookup by C++ type and the lookup by name must reach the same
    // entry and not two equal ones.
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(FieldSample))), &type);
    EXPECT_EQ(TypeRegistry::Find("FieldSample"), nullptr) << "only the full name finds it";
    EXPECT_EQ(TypeRegistry::Find("Engine.CoreTests.Missing"), nullptr);
    ASSERT_NE(TypeRegistry::Find("Engine.CoreTests.PlainSample"), nullptr);
    EXPECT_TRUE(TypeRegistry::Find("Engine.CoreTests.PlainSample")->fields.empty());

    std::vector<std::string> names;
    for (const FieldInfo& field : type.fields)
        names.push_back(field.name);
    EXPECT_THAT(names, ::testing::ElementsAre("flag", "count", "speed", "breakForce", "label", "size",
                                              "offset", "colour", "turn", "mode", "steps", "pair", "target",
                                              "anchor", "limits", "stages"))
        << "declaration order, a base's fields first";
    EXPECT_NE(type.FindField("speed"), nullptr);
    // Field names are matched with regard to case, so a differently written key in a file counts
    // as unknown.
    EXPECT_EQ(type.FindField("Speed"), nullptr);

    TestWorld world;
    Component& made = world.CreateObject().AddComponent(type.create());
    // The registry hands out the component through its base type; the cast shows that the
    // described class itself was made.
    EXPECT_NE(dynamic_cast<FieldSample*>(&made), nullptr);
    EXPECT_EQ(made.TypeName(), "Engine.CoreTests.FieldSample");
    // Limits has no registration here, so its name has to come from the C++ type and not from a
    // registry entry.
    EXPECT_EQ(TypeName<Limits>(), "Engine.CoreTests.Limits");
    EXPECT_EQ(ShortTypeName<Limits>(), "Limits");
}

TEST(TypeRegistry, FieldsWriteTheirDefaultsAndReadBackWhatTheyWrote) {
    TestWorld world;
    SceneObject& target = world.CreateObject("Target");
    IdContext context;
    context.objects = {{1, &target}};
    const ComponentType& type = SampleType();
    auto fresh = type.create();
    // The field list works on a pointer to the concrete type. cast obtains that from the
    // component, while changed further down already has the right type.
    const Json defaults = WriteFields(type.fields, type.cast(*fresh), context);
    EXPECT_EQ(defaults, Json::parse(R"({
        "flag": true, "count": 3, "speed": 2.5, "breakForce": "Infinity", "label": "crate",
        "size": [1.0, 2.0], "offset": [0.0, 1.0, 0.0], "colour": [1.0, 1.0, 1.0, 1.0], "turn": [0.0, 0.0, 0.0],
        "mode": 1, "steps": [1, 2], "pair": [0.5, 0.25], "target": null, "anchor": null,
        "limits": {"low": -1.0, "high": 1.0}, "stages": []})"));

    FieldSample changed;
    // The values differ from the defaults, so a field that was silently skipped in writing or
    // reading would show up as its default below.
    changed.count = -7;
    changed.breakForce = -std::numeric_limits<float>::infinity();
    changed.turn = Transform::FromEuler({10, 20, 30});
    changed.target = Ref<SceneObject>(target);
    changed.anchor = Ref<Transform>(target.GetTransform());
    changed.stages = {{0, 1}, {2, 3}};
    const Json written = WriteFields(type.fields, &changed, context);
    FieldSample read;
    // Reads into a new sample, so what is checked afterwards can only have come from the JSON.
    ReadFields(type.fields, &read, written, context);
    EXPECT_EQ(read.count, -7);
    EXPECT_EQ(read.breakForce, -std::numeric_limits<float>::infinity());
    // The rotation passes through Euler angles and may come back slightly off or with the opposite
    // sign, so the absolute dot product is compared.
    EXPECT_NEAR(std::abs(glm::dot(read.turn, changed.turn)), 1.0f, 1e-5f);
    EXPECT_EQ(read.target.Get(), &target);
    // Both references are written as the id of the object. The type of the field decides whether
    // the object itself or its Transform is picked when reading.
    EXPECT_EQ(read.anchor.Get(), &target.GetTransform());
    // Stops the test here if the size is wrong, as the next line indexes the list.
    ASSERT_EQ(read.stages.size(), 2u);
    EXPECT_EQ(read.stages[1].high, 3.0f);
}

TEST(TypeRegistry, CodecsReadEveryKindOfValue) {
    TestWorld world;
    SceneObject& target = world.CreateObject("Target");
    IdContext context;
    context.objects = {{5, &target}};
    FieldSample sample;
    // Chooses values at the edges of what is accepted: the smallest 32-bit integer, a whole number
    // for a float, an empty list, and records with some or all members left out.
    ReadFields(SampleType().fields, &sample, Json::parse(R"({
        "flag": false, "count": -2147483648, "speed": 3, "breakForce": 12.5, "label": "",
        "size": [3, 4], "offset": [1, -2, 0.5], "colour": "#FF800040", "turn": [0, 90, 0], "mode": 7,
        "steps": [], "pair": [1, 2], "target": 5, "anchor": 5, "limits": {"high": 9},
        "stages": [{"low": 4}, {}]})"),
               context);
    EXPECT_FALSE(sample.flag);
    EXPECT_EQ(sample.count, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(sample.speed, 3.0f) << "integers are numbers too";
    EXPECT_EQ(sample.breakForce, 12.5f);
    EXPECT_EQ(sample.size, glm::vec2(3, 4));
    EXPECT_EQ(sample.offset, glm::vec3(1, -2, 0.5f));
    EXPECT_NEAR(sample.colour.x, 1.0f, 1e-6f);
    // The digits go in pairs as red, green, blue and alpha. FF800040 is 255, 128, 0 and 64, each
    // divided by 255.
    EXPECT_NEAR(sample.colour.y, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(sample.colour.z, 0.0f, 1e-6f);
    EXPECT_NEAR(sample.colour.w, 64.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(sample.turn, Transform::FromEuler({0, 90, 0}))), 1.0f, 1e-6f);
    EXPECT_EQ(sample.mode, Mode::Broken);
    // An array replaces the list and does not add to it, so the two default steps are gone.
    EXPECT_TRUE(sample.steps.empty());
    EXPECT_EQ(sample.target.Get(), &target);
    EXPECT_EQ(sample.limits.low, -1.0f) << "members left out keep their defaults";
    EXPECT_EQ(sample.limits.high, 9.0f);
    ASSERT_EQ(sample.stages.size(), 2u);
    EXPECT_EQ(sample.stages[0].low, 4.0f);
    // The second stage was an empty object, so its item starts from the defaults of Limits.
    EXPECT_EQ(sample.stages[1].high, 1.0f);

    // Reads into the same sample on purpose. Alpha was 64 / 255 and must become 1, and null must
    // clear a target that was set before.
    ReadFields(SampleType().fields, &sample, Json::parse(R"({"colour": "#102030", "target": null})"),
               context);
    EXPECT_NEAR(sample.colour.z, 48.0f / 255.0f, 1e-6f);
    EXPECT_EQ(sample.colour.w, 1.0f) << "six digits are opaque";
    EXPECT_FALSE(sample.target);
}

// A path gives a dot and the name for a member and the index in brackets for an item, joined from
// the outside in, as in .stages[1].low. The rows for count go just past the largest 32-bit integer
// and up to the largest unsigned 64-bit one, which would turn into -1 if it were squeezed into a
// signed type first.
TEST(TypeRegistry, BadValuesNameTheFieldPath) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;  // a fragment of the message
    } cases[] = {
        {R"({"bogus": 1})", ".bogus", "unknown field"},
        {R"({"flag": 1})", ".flag", "expected a boolean, got an integer"},
        {R"({"count": "3"})", ".count", "expected an integer, got a string"},
        {R"({"count": 1.5})", ".count", "expected an integer, got a number"},
        {R"({"count": 2147483648})", ".count", "does not fit 32 bits"},
        {R"({"count": 18446744073709551615})", ".count", "18446744073709551615 does not fit 32 bits"},
        {R"({"speed": "fast"})", ".speed", "expected a number, got a string"},
        {R"({"speed": 1e300})", ".speed", "out of range"},
        {R"({"label": null})", ".label", "expected a string, got null"},
        {R"({"offset": [1, 2]})", ".offset", "expected an array of 3 numbers"},
        {R"({"offset": [1, true, 3]})", ".offset[1]", "expected a number, got a boolean"},
        {R"({"colour": "#12345"})", ".colour", "expected a colour"},
        {R"({"colour": "#GG0000"})", ".colour", "expected a colour"},
        {R"({"mode": "Busy"})", ".mode", "expected an integer"},
        {R"({"steps": [1, "x"]})", ".steps[1]", "expected an integer, got a string"},
        {R"({"steps": {}})", ".steps", "expected an array, got an object"},
        {R"({"pair": [1]})", ".pair", "expected an array of 2 items, got 1 items"},
        {R"({"pair": [1, "x"]})", ".pair[1]", "expected a number"},
        {R"({"target": 99})", ".target", "no object with id 99"},
        {R"({"anchor": "x"})", ".anchor", "expected an object id"},
        {R"({"limits": {"high": "x"}})", ".limits.high", "expected a number"},
        {R"({"limits": {"middle": 0}})", ".limits.middle", "unknown field"},
        {R"({"stages": [{}, {"low": []}]})", ".stages[1].low", "expected a number, got an array"},
    };
    TestWorld world;
    IdContext context;
    // Only id 5 exists, so 99 in the rows above is a well-formed reference to nothing.
    context.objects = {{5, &world.CreateObject("Target")}};
    for (const Case& c : cases) {
        // A new sample for each row, so fields read before an earlier error cannot affect the next
        // one.
        FieldSample sample;
        try {
            ReadFields(SampleType().fields, &sample, Json::parse(c.json), context);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& error) {
            // The path has to match in full, while the message is checked by a fragment so that
            // its wording can grow.
            EXPECT_EQ(error.path, c.path) << c.json;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message)) << c.json;
        }
    }
}

// The id resolves, but the object lacks the component. The codec is called directly, outside any
// field list, and the whole text is compared, so it has to stand without a field path and use the
// short type name.
TEST(TypeRegistry, AReferenceToAComponentNeedsThatComponentOnTheObject) {
    TestWorld world;
    IdContext context;
    context.objects = {{1, &world.CreateObject("Bare")}};
    struct Holder {
        Ref<FieldSample> sample;
    } holder;
    try {
        FieldCodec<Ref<FieldSample>>::Read(Json(1), holder.sample, context);
        ADD_FAILURE() << "accepted";
    } catch (const FieldError& error) {
        EXPECT_STREQ(error.what(), "object 'Bare' has no FieldSample");
    }
}

// The project settings are process-wide; every test here leaves the shipped settings loaded.
class ProjectSettingsTest : public ::testing::Test {
protected:
    // Runs after each test, also after a failed one, so later tests in the same process do not see
    // the small settings written here.
    void TearDown() override { ProjectSettings::Load(Application::ContentDirectory() / "settings.json"); }

    std::filesystem::path Write(const std::string& text) {
        const std::filesystem::path file = world.DataDirectory() / "settings.json";
        // The stream is a temporary that is closed at the end of the statement, so the text is on
        // disk before the caller loads it. Each call overwrites the same file.
        std::ofstream(file) << text;
        return file;
    }

    TestWorld world;
};

TEST_F(ProjectSettingsTest, NamesLayersAndTags) {
    ProjectSettings::Load(
        Write(R"({"tags": ["Untagged", "Ground"], "layers": ["Default", "", "IgnoreRaycast", "Ground"]})"));
    // The number of a layer is its position in the list, counted from 0, so Ground is 3.
    EXPECT_EQ(ProjectSettings::NameToLayer("Ground"), 3);
    EXPECT_EQ(ProjectSettings::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(ProjectSettings::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(ProjectSettings::LayerToName(0), "Default");
    EXPECT_EQ(ProjectSettings::LayerToName(31), "");
    EXPECT_EQ(ProjectSettings::LayerToName(32), "");
    EXPECT_TRUE(ProjectSettings::HasTag("Ground"));
    EXPECT_FALSE(ProjectSettings::HasTag("Sky"));
    const LayerMask mask = LayerMask::FromNames({"Ground", "Default", "Nowhere"});
    // Default is bit 0 and Ground bit 3, which makes 1 + 8 = 9. Nowhere has no layer and adds no
    // bit, even though its lookup gives -1.
    EXPECT_EQ(mask.bits, 0b1001u);
    EXPECT_TRUE(mask.Contains(3));
    EXPECT_FALSE(mask.Contains(2));
    EXPECT_FALSE(LayerMask::DefaultRaycast().Contains(ProjectSettings::IgnoreRaycastLayer));
}

TEST_F(ProjectSettingsTest, ABadFileIsRejectedWithItsNameAndChangesNothing) {
    // Sets a known good state. The tag Keep appears in none of the bad files, so finding it later
    // shows that the old settings are still in place.
    ProjectSettings::Load(Write(R"({"tags": ["Keep"], "layers": ["Default"]})"));
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{", "settings.json"},
        {R"({"tags": []})", "expected"},
        {R"({"tags": ["A", 3], "layers": []})", "tags[1]: expected a string"},
        {R"({"tags": [], "layers": [null]})", "layers[0]: expected a string"},
    };
    for (const Case& c : cases) {
        const auto file = Write(c.text);
        try {
            // The third row has a valid tag in front of the bad one, so settings applied while
            // reading would already have lost Keep by the time of the error.
            ProjectSettings::Load(file);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(file.string())) << c.text;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.fragment)) << c.text;
        }
        EXPECT_TRUE(ProjectSettings::HasTag("Keep")) << c.text;
    }
    try {
        // Nothing in this test writes a file of that name.
        ProjectSettings::Load(world.DataDirectory() / "missing.json");
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("missing.json"));
    }
}

}  // namespace
}  // namespace Engine::CoreTests
