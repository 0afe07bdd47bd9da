/*
 * Turns a list of panel setups into a scene and loads it the way scene text is loaded. Load writes
 * each setup as JSON under one canvas, passes the text through the parser and the builder, then
 * finds the built panels by name. The panel classes are registered here so that the scene can name
 * them as component types.
 */
#include "ui/PanelFixture.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"

BOLTFALL_REGISTER_COMPONENT(PanelTests::PopupPanel)
BOLTFALL_REGISTER_COMPONENT(PanelTests::ShopPanel)
BOLTFALL_REGISTER_COMPONENT(PanelTests::SettingsPanel)
BOLTFALL_REGISTER_COMPONENT(PanelTests::DerivedPopupPanel)

namespace PanelTests {

namespace {
// The shape of an optional reference in the scene's fields. The id is written even when the option
// is off, so the flag tells the two apart.
Engine::Json Optional(bool enabled, const std::string& id) {
    return {{"enabled", enabled}, {"value", id}};
}
}  // namespace

// The result runs parallel to the setups, with null where no panel of that name is found. A
// setup's name also serves as its scene id, so names must differ within one call.
std::vector<Engine::SceneObject*> PanelFixture::Load(const std::vector<PanelSetup>& panels) {
    using Engine::Json;
    Json children = Json::array();
    for (const PanelSetup& setup : panels) {
        const std::string id = setup.name;
        // Starts as an empty array, so a panel without clips still writes a list and not null.
        Json clips = Json::array();
        // Having the clip and asking for the animation are separate switches, so a test can ask
        // for an animation whose clip is absent.
        if (setup.withOpenClip) {
            clips.push_back({{"name", "OpenPopup"},
                             {"duration", setup.clipSeconds},
                             {"alphaFrom", 0.0},
                             {"alphaTo", 1.0}});
        }
        if (setup.withCloseClip) {
            clips.push_back({{"name", "ClosePopup"},
                             {"duration", setup.clipSeconds},
                             {"alphaFrom", 1.0},
                             {"alphaTo", 0.0}});
        }
        Json components = Json::array({
            {{"type", "Engine.UiRect"},
             {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
            {{"type", "Engine.ClipAnimation"}, {"fields", {{"clips", clips}}}},
        });
        // The group and the "popup" field that points to it come and go together. The group sits
        // on the panel's own object, hence the panel's id as the reference.
        if (setup.withPopupGroup)
            components.push_back({{"type", "Engine.CanvasGroup"}});
        Json fields = {{"closeOutside", Optional(setup.closeOutside, id + "/backdrop")},
                       {"openAnimation", Optional(setup.openAnimation, id)},
                       {"closeAnimation", Optional(setup.closeAnimation, id)}};
        if (setup.withPopupGroup)
            fields["popup"] = id;
        components.push_back({{"type", setup.type}, {"fields", fields}});
        // Stretched over the whole panel, with an image and a button to take taps. Its id is the
        // one closeOutside names: a setup called "A" gets "A/backdrop".
        Json backdrop = {
            {"id", id + "/backdrop"},
            {"name", setup.name + "Backdrop"},
            {"components",
             Json::array({{{"type", "Engine.UiRect"},
                           {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                          {{"type", "Engine.Image"}, {"fields", {{"color", "#00000080"}}}},
                          {{"type", "Engine.Button"}}})}};
        children.push_back({{"id", id},
                            {"name", setup.name},
                            {"active", setup.active},
                            {"components", components},
                            {"children", Json::array({backdrop})}});
    }
    const Json scene = {{"name", "Panels"},
                        {"objects", Json::array({{{"id", "ui"},
                                                  {"name", "UI"},
                                                  {"components", Json::array({{{"type", "Engine.Canvas"}}})},
                                                  {"children", children}}})}};
    Engine::SceneParser parser(world.DataDirectory());
    // The JSON is written out as text first, so the panels go through the same parsing as a
    // scene's text.
    Engine::ParseResult parsed = parser.ParseSceneText(scene.dump(), "panels.json");
    EXPECT_TRUE(parsed.Ok()) << (parsed.Ok() ? "" : parsed.problems.front().Line());
    Engine::SceneBuilder builder(world.GetWorld(), world.DataDirectory());
    builder.BuildScene(parsed.scene, -1, "panels.json");
    std::vector<Engine::SceneObject*> objects;
    for (const PanelSetup& setup : panels) {
        // Searching for the base type finds every kind of panel, whichever class the setup named.
        Game::UI::Panel* panel = Find<Game::UI::Panel>(setup.name);
        objects.push_back(panel ? &panel->Owner() : nullptr);
    }
    return objects;
}

}  // namespace PanelTests
