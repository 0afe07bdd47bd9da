/*
 * Checks the draw list that the UI produces for a frame: which elements enter it, in what order,
 * and with which colours, pixel rectangles, fill and clip. Tests change components, step the world
 * and read the list, since the step is what rebuilds it. Each entry is either a quad or a text,
 * told apart by isText. The last test goes the whole way from scene text through the parser and
 * the builder to a drawn label and a working button.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class UiDrawing : public UiFixture {};

// Later siblings are drawn over earlier ones, so list order equals hierarchy order. The inactive
// element is left out, which gives three items from four elements.
TEST_F(UiDrawing, CanvasesAreDrawnBackToFrontInHierarchyOrder) {
    Engine::Image& back = ImageElement("Back", {540, 960}, {1080, 1920});
    back.SetColor({0, 0, 1, 1});
    Engine::Image& ring = ImageElement("Ring", {540, 960}, {200, 200});
    ring.SetShape(Engine::UiShape::Ring);
    ring.SetThickness(10);
    auto& label = Element("Label", {540, 500}, {600, 100}).Owner().AddComponent<Engine::RichTextLabel>();
    label.SetText("Go <color=#FF0000>now</color>");
    label.SetFontSize(40);
    ImageElement("Hidden", {10, 10}, {10, 10}).Owner().SetActive(false);

    world.Step();
    const auto& items = DrawList().items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].isText);
    EXPECT_EQ(items[0].quad.color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(items[1].quad.shape, Engine::UiShape::Ring);
    EXPECT_EQ(items[1].quad.thickness, 10.0f);
    ASSERT_TRUE(items[2].isText);
    EXPECT_EQ(items[2].text.size, 40.0f);
    // The first run is the plain "Go " and the second the tagged word; the tag itself does not
    // reach the list.
    ASSERT_EQ(items[2].text.runs.size(), 2u);
    EXPECT_EQ(items[2].text.runs[1].text, "now");

    // Reordering siblings reorders the drawing.
    back.GetTransform().SetAsLastSibling();
    world.Step();
    EXPECT_EQ(DrawList().items.back().quad.color, glm::vec4(0, 0, 1, 1));
}

// Repeating the step shows that each frame replaces the renderer's list: it would grow to two and
// then three items if frames added up. The corner is 540 + 400 / 2 = 740 and 960 + 200 / 2 = 1060.
TEST_F(UiDrawing, TheRendererReceivesTheFramesList) {
    ImageElement("Card", {540, 960}, {400, 200});
    Engine::Renderer& renderer = world.GetWorld().GetSystem<Engine::Renderer>();
    for (int frame = 0; frame < 3; ++frame) {
        world.Step();
        ASSERT_EQ(renderer.UiList().items.size(), 1u) << "once per frame, frame " << frame;
        EXPECT_EQ(renderer.UiList().items[0].quad.max, glm::vec2(740, 1060));
    }
}

// The window is half the canvas size, so every length is halved on its way to pixels. The card
// covers 340..740 by 860..1060 in canvas units and 170..370 by 430..530 in pixels. Corner radius
// and font size scale as well.
TEST_F(UiDrawing, PixelsFollowTheCanvasScale) {
    Engine::Screen::SetSizeOverride(540, 960);
    Engine::Image& image = ImageElement("Card", {540, 960}, {400, 200});
    image.SetCornerRadius(20);
    auto& label = Element("Label", {540, 500}, {600, 100}).Owner().AddComponent<Engine::RichTextLabel>();
    label.SetText("x");
    label.SetFontSize(40);
    world.Step();
    const auto& items = DrawList().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].quad.min, glm::vec2(170, 430));
    EXPECT_EQ(items[0].quad.max, glm::vec2(370, 530));
    EXPECT_EQ(items[0].quad.cornerRadius, 10.0f);
    EXPECT_EQ(items[1].text.size, 20.0f);
}

// A group affects its own object and everything below it, and nested groups multiply: 0.5 * 0.5 =
// 0.25. The panel ends at 0.8 * 0.25 = 0.2. The label's tag brings its own alpha of 128 / 255,
// which is multiplied in the same way.
TEST_F(UiDrawing, GroupAlphasMultiplyDownTheTree) {
    auto& outer = canvasObject->AddComponent<Engine::CanvasGroup>();
    outer.SetAlpha(0.5f);
    Engine::Image& panel = ImageElement("Panel", {540, 960}, {400, 400});
    panel.SetColor({1, 1, 1, 0.8f});
    auto& inner = panel.Owner().AddComponent<Engine::CanvasGroup>();
    inner.SetAlpha(0.5f);
    auto& label =
        Element("Label", {200, 200}, {300, 80}, &panel.Owner()).Owner().AddComponent<Engine::RichTextLabel>();
    label.SetText("<color=#00FF0080>half</color>");
    world.Step();
    const auto& items = DrawList().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NEAR(items[0].quad.color.w, 0.8f * 0.25f, 1e-5f);
    EXPECT_NEAR(items[1].text.runs[0].color.w, (128.0f / 255.0f) * 0.25f, 1e-5f);

    // Zero on the panel's group removes both the panel and its label from the list, so they are
    // not merely drawn invisibly.
    inner.SetAlpha(0.0f);
    world.Step();
    EXPECT_TRUE(DrawList().items.empty()) << "a fully faded subtree is not drawn";
    // The group still holds alpha 0 but counts as absent while disabled; only the outer 0.5
    // remains.
    inner.SetEnabled(false);
    world.Step();
    EXPECT_EQ(DrawList().items.size(), 2u) << "a disabled group has no effect";
}

// The component stores the amount unchanged and the limit applies only when drawing: 1.4 is drawn
// as 1, while 0 and -0.2 produce no quad at all. Code that reads FillAmount back may therefore see
// values outside 0..1.
TEST_F(UiDrawing, RadialFillDrawsValuesAboveOneFull) {
    Engine::Image& ring = ImageElement("Ring", {540, 960}, {200, 200});
    ring.SetShape(Engine::UiShape::Ring);
    ring.SetFillMethod(Engine::ImageFill::Radial360);
    struct Case {
        float amount;
        int quads;
        float drawn;
    } cases[] = {{0.0f, 0, 0.0f}, {0.25f, 1, 0.25f}, {1.0f, 1, 1.0f}, {1.4f, 1, 1.0f}, {-0.2f, 0, 0.0f}};
    for (const Case& c : cases) {
        ring.SetFillAmount(c.amount);
        EXPECT_EQ(ring.FillAmount(), c.amount) << "kept as given";
        world.Step();
        // The count is asserted before the first item is read, because an empty ring leaves the
        // list empty.
        ASSERT_EQ(static_cast<int>(DrawList().items.size()), c.quads) << c.amount;
        if (c.quads) {
            EXPECT_EQ(DrawList().items[0].quad.fill, c.drawn) << c.amount;
        }
    }
    // With the whole-image method the amount of 0.3 is ignored when drawing.
    ring.SetFillMethod(Engine::ImageFill::Whole);
    ring.SetFillAmount(0.3f);
    world.Step();
    EXPECT_EQ(DrawList().items[0].quad.fill, 1.0f) << "only a radial image is cut";
}

// The clip is stored as min x, min y, max x, max y in pixels. The item lies fully inside the
// viewport and still carries the viewport's clip, so clipping is not limited to items that
// overhang.
TEST_F(UiDrawing, ScrollViewClipsItsContent) {
    Engine::Image& view = ImageElement("View", {500, 500}, {400, 400});
    view.Owner().AddComponent<Engine::ScrollView>();
    ImageElement("Item", {200, 200}, {100, 100}, &view.Owner());
    world.Step();
    const auto& items = DrawList().items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].quad.clip, glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f)) << "the view itself is not clipped";
    EXPECT_EQ(items[1].quad.clip, glm::vec4(300, 300, 700, 700));
}

TEST_F(UiDrawing, AUiBuiltFromASceneFileDrawsAndClicks) {
    // Components refer to other objects by id, such as "graphic": "ring" or "fillRect": "label",
    // even where the target sits in another branch of the tree. The play button is anchored at the
    // bottom centre and lifted by 300, so its 400 x 120 rectangle covers 340..740 by 240..360.
    const char* text = R"({"name": "Menu", "objects": [
        {"id": "canvas", "name": "Canvas", "components": [
            {"type": "Engine.Canvas", "fields": {"matchWidthOrHeight": 0.0}},
            {"type": "Engine.UiRect"},
            {"type": "Engine.CanvasGroup", "fields": {"alpha": 1.0, "interactable": true}}],
         "children": [
            {"id": "play", "name": "Play", "components": [
                {"type": "Engine.UiRect", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                     "anchoredPosition": [0, 300], "sizeDelta": [400, 120]}},
                {"type": "Engine.Image", "fields": {"color": "#33AA55", "shape": 0, "cornerRadius": 24}},
                {"type": "Engine.Button"}],
             "children": [
                {"id": "label", "name": "Label", "components": [
                    {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                    {"type": "Engine.RichTextLabel", "fields": {"text": "Play", "fontSize": 56, "alignment": 1}}]}]},
            {"id": "ring", "name": "Ring", "components": [
                {"type": "Engine.UiRect"},
                {"type": "Engine.Image", "fields": {"shape": 2, "fillMethod": 1, "fillAmount": 0.5}},
                {"type": "Engine.ClipAnimation", "fields": {"clips": [{"name": "OpenPopup", "duration": 0.2}]}}]},
            {"id": "sound", "name": "Sound", "components": [
                {"type": "Engine.UiRect"}, {"type": "Engine.Image"},
                {"type": "Engine.Toggle", "fields": {"isOn": true, "graphic": "ring"}}]},
            {"id": "volume", "name": "Volume", "components": [
                {"type": "Engine.UiRect"}, {"type": "Engine.Image"},
                {"type": "Engine.Slider", "fields": {"value": 0.5, "fillRect": "label"}}]},
            {"id": "list", "name": "List", "components": [
                {"type": "Engine.UiRect"},
                {"type": "Engine.ScrollView", "fields": {"horizontal": false, "vertical": true, "content": "label"}}]}]}]})";
    Engine::SceneParser parser(world.DataDirectory());
    Engine::ParseResult parsed = parser.ParseSceneText(text, "menu.json");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty problem list of a good parse.
    ASSERT_TRUE(parsed.Ok()) << parsed.problems.front().Line();
    Engine::SceneBuilder builder(world.GetWorld(), world.DataDirectory());
    builder.BuildScene(parsed.scene, -1, "menu.json");

    // The test holds no reference to what the builder created, so the button is searched for by
    // its object's name. The pointer stays null if the object or its component was not built.
    Engine::Button* play = nullptr;
    world.GetWorld().VisitObjects(Engine::Include::ActiveOnly, [&](const Engine::SceneObject& object) {
        if (object.Name() == "Play")
            play = object.GetComponent<Engine::Button>();
        return true;
    });
    ASSERT_NE(play, nullptr);
    int clicks = 0;
    play->OnClick.Add(Engine::Delegate<>([&] { ++clicks; }));
    Tap({540, 300});  // on the label, which is not a raycast target: the button's image is hit
    EXPECT_EQ(clicks, 1);
    bool drewLabel = false;
    // There is no separate step here: the list comes from the frames that Tap ran. Checking isText
    // first keeps runs[0] from being read on quads.
    for (const auto& item : DrawList().items)
        drewLabel = drewLabel || (item.isText && item.text.runs[0].text == "Play");
    EXPECT_TRUE(drewLabel);
}

}  // namespace
}  // namespace UiTests
