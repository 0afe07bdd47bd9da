/*
 * Checks a value paired with an enabled flag, first through its own methods and then through the
 * codec that reads and writes it as JSON. The codec calls take a context for object references,
 * and the small class here supplies one that resolves nothing.
 */
#include "core/Optional.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeRegistry.h"

namespace CoreTests {
using CoreTemplate::Scripts::Optional;

/// Field reading without any objects to refer to.
class NoObjects : public Engine::FieldContext {
public:
    // The float fields read below hold no object references, so an answer that always fails is
    // enough.
    Engine::SceneObject* ResolveObject(const Engine::Json&, std::string& error) override {
        error = "no objects here";
        return nullptr;
    }
    Engine::Json ReferenceTo(const Engine::SceneObject*) override { return nullptr; }
};

TEST(Optional, WritingOrConstructingWithAValueEnablesIt) {
    Optional<float> unset;
    EXPECT_FALSE(unset.Enabled());
    // A value that was never set can still be read and gives the type's default, so only Enabled
    // tells a real 0 from nothing.
    EXPECT_EQ(unset.Value(), 0.0f);

    Optional<std::string> constructed(std::string("menu"));
    EXPECT_TRUE(constructed.Enabled());
    EXPECT_EQ(constructed.Value(), "menu");

    unset.SetValue(2.5f);
    EXPECT_TRUE(unset.Enabled());
    EXPECT_EQ(unset.Value(), 2.5f);
}

TEST(Optional, ReadsAndWritesItsTwoEditorFields) {
    NoObjects context;
    struct Case {
        const char* json;
        bool enabled;
        float value;
    } cases[] = {
        {R"({"enabled": true, "value": 3.5})", true, 3.5f},
        {R"({"value": 3.5})", false, 3.5f},  // a value without the flag stays unused
        {R"({})", false, 0.0f},
    };
    for (const Case& test : cases) {
        // A new field for each case keeps an earlier value from showing through where the JSON
        // leaves a key out.
        Optional<float> field;
        Engine::FieldCodec<Optional<float>>::Read(Engine::Json::parse(test.json), field, context);
        EXPECT_EQ(field.Enabled(), test.enabled) << test.json;
        EXPECT_EQ(field.Value(), test.value) << test.json;
    }
    const Engine::Json written = Engine::FieldCodec<Optional<float>>::Write(Optional<float>(1.0f), context);
    EXPECT_EQ(written, Engine::Json::parse(R"({"enabled": true, "value": 1.0})"));

    Optional<float> field;
    // The flag has to be a JSON boolean; the number 1 is refused, not taken as true.
    EXPECT_THROW(
        Engine::FieldCodec<Optional<float>>::Read(Engine::Json::parse(R"({"enabled": 1})"), field, context),
        Engine::FieldError);
    // An unknown key is an error, so a misspelt name cannot quietly leave the default in place.
    EXPECT_THROW(
        Engine::FieldCodec<Optional<float>>::Read(Engine::Json::parse(R"({"valu": 1})"), field, context),
        Engine::FieldError);
}

}  // namespace CoreTests
