#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFixture.h"
#include "ui/BlockClick.h"
#include "ui/NestedScrollRect.h"
#include "ui/RestartButton.h"
#include "ui/SafeArea.h"
#include "ui/SettingsButton.h"
#include "ui/ShopButton.h"

namespace Game::UI {
namespace {

// The UI fixture's canvas fills a 1080 x 1920 screen at one canvas unit per pixel and resets the
// screen overrides around every test.
using ScreenHelpers = UiTests::UiFixture;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " (x)";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " (y)";
}

// ---------------------------------------------------------------------------------------------
// SafeArea

TEST_F(ScreenHelpers, SafeAreaAnchorsTheRectangleToTheSafeAreaOfTheScreen) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        bool phoneSafeArea;
        Engine::ScreenRect safeArea;  // used when phoneSafeArea
        glm::vec2 anchorMin, anchorMax;
        Engine::UiBox pixels;  // where the rectangle ends up on the screen
    } cases[] = {
        {"tall phone with a notch and a home bar",
         {1080, 2400},
         true,
         {0, 80, 1080, 2240},
         {0.0f, 80.0f / 2400.0f},
         {1.0f, 2320.0f / 2400.0f},
         {{0, 80}, {1080, 2320}}},
        {"desktop window: the whole screen", {540, 960}, false, {}, {0, 0}, {1, 1}, {{0, 0}, {540, 960}}},
        {"landscape with a notch on the left",
         {2400, 1080},
         true,
         {88, 0, 2224, 1060},
         {88.0f / 2400.0f, 0.0f},
         {2312.0f / 2400.0f, 1060.0f / 1080.0f},
         {{88, 0}, {2312, 1060}}},
    };
    for (const Case& c : cases) {
        Engine::Screen::ResetOverrides();
        Engine::Screen::SetSizeOverride(c.screen.x, c.screen.y);
        if (c.phoneSafeArea)
            Engine::Screen::SetSafeAreaOverride(c.safeArea);
        Engine::SceneObject& object = world.CreateObject(c.name, &canvasObject->GetTransform());
        auto& rect = object.AddComponent<Engine::UiRect>();
        rect.SetSizeDelta({0, 0});
        object.AddComponent<SafeArea>();
        world.Step();

        ExpectNear(rect.AnchorMin(), c.anchorMin, std::string(c.name) + ": minimum anchor", 1e-6f);
        ExpectNear(rect.AnchorMax(), c.anchorMax, std::string(c.name) + ": maximum anchor", 1e-6f);
        ExpectNear(rect.ScreenRect().min, c.pixels.min, std::string(c.name) + ": bottom-left pixel", 0.01f);
        ExpectNear(rect.ScreenRect().max, c.pixels.max, std::string(c.name) + ": top-right pixel", 0.01f);
        world.GetWorld().DestroyImmediate(object);
    }
}

TEST_F(ScreenHelpers, SafeAreaSetsTheAnchorsOnceAndLeavesTheOffsets) {
    Engine::Screen::SetSizeOverride(1080, 2400);
    Engine::Screen::SetSafeAreaOverride({0, 80, 1080, 2240});
    auto& rect = Element("Panel", {0, 0}, {0, 0});
    rect.SetSizeDelta({-40, -60});
    rect.SetAnchoredPosition({10, -5});
    rect.Owner().AddComponent<SafeArea>();
    world.Step();
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(-40, -60));
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(10, -5));

    // A rotation later: the anchors stay where the creation put them.
    Engine::Screen::SetSizeOverride(2400, 1080);
    Engine::Screen::SetSafeAreaOverride({88, 0, 2224, 1080});
    world.Step(3);
    ExpectNear(rect.AnchorMin(), {0.0f, 80.0f / 2400.0f}, "minimum anchor after the rotation", 1e-6f);
    ExpectNear(rect.AnchorMax(), {1.0f, 2320.0f / 2400.0f}, "maximum anchor after the rotation", 1e-6f);
}

TEST_F(ScreenHelpers, SafeAreaLeavesTheLayoutAloneWhenItCannotFitIt) {
    Engine::Screen::SetSafeAreaOverride({0, 80, 1080, 2240});

    // Not a UI element: nothing to anchor, and nothing to complain about.
    Engine::SceneObject& plain = world.CreateObject("Plain");
    plain.AddComponent<SafeArea>();
    EXPECT_FALSE(world.Logs().Contains("SafeArea"));

    // A screen without a size would give infinite anchors; they stay as laid out and the log says why.
    Engine::Screen::SetSizeOverride(0, 0);
    auto& rect = Element("Panel", {0, 0}, {0, 0});
    rect.SetAnchorMin({0.1f, 0.2f});
    rect.SetAnchorMax({0.9f, 0.8f});
    rect.Owner().AddComponent<SafeArea>();
    EXPECT_EQ(rect.AnchorMin(), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(rect.AnchorMax(), glm::vec2(0.9f, 0.8f));
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "SafeArea on 'Canvas/Panel'"));
}

// ---------------------------------------------------------------------------------------------
// BlockClick

/// Records the presses, releases and clicks that reach its object, as "kind:object" lines.
class PressRecorder : public Engine::Component,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerClickHandler {
public:
    explicit PressRecorder(std::vector<std::string>* log) : _log(log) {}

    void OnPointerDown(Engine::PointerEventData&) override { _log->push_back("down:" + Owner().Name()); }
    void OnPointerUp(Engine::PointerEventData&) override { _log->push_back("up:" + Owner().Name()); }
    void OnPointerClick(Engine::PointerEventData&) override { _log->push_back("click:" + Owner().Name()); }

private:
    std::vector<std::string>* _log;
};

TEST_F(ScreenHelpers, BlockClickTakesPressesReleasesAndClicksOnItsArea) {
    // A popup whose backdrop reacts to every press (as a close-outside backdrop does), with a body
    // that must not let presses through to it. The body is a child of the backdrop, so without a
    // handler of its own its presses would go to the backdrop.
    std::vector<std::string> log;
    Engine::Image& backdrop = ImageElement("Backdrop", {540, 960}, {1080, 1920});
    backdrop.Owner().AddComponent<PressRecorder>(&log);
    Engine::Image& body = ImageElement("Body", {540, 960}, {600, 400}, &backdrop.Owner());
    auto& block = body.Owner().AddComponent<BlockClick>();
    // A later handler on the same object skips what BlockClick took.
    body.Owner().AddComponent<PressRecorder>(&log);

    struct Case {
        const char* name;
        bool blockEnabled;
        glm::vec2 at;
        std::vector<std::string> expected;
    } cases[] = {
        {"on the body: swallowed", true, {540, 960}, {}},
        {"beside the body: the backdrop gets it",
         true,
         {100, 100},
         {"down:Backdrop", "up:Backdrop", "click:Backdrop"}},
        {"blocker switched off: the body's other handler gets it",
         false,
         {540, 960},
         {"down:Body", "up:Body", "click:Body"}},
    };
    for (const Case& c : cases) {
        block.SetEnabled(c.blockEnabled);
        log.clear();
        Tap(c.at);
        EXPECT_EQ(log, c.expected) << c.name;
    }

    // Code that reads the pointer after the event system sees the press as taken.
    block.SetEnabled(true);
    Fingers().Down(0, {540, 960});
    world.Step();
    const Engine::PointerEventData* pointer = Events().Pointer(0);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->Used());
    Fingers().Up(0);
    world.Step();
}

TEST_F(ScreenHelpers, BlockClickKeepsAButtonBehindFromClicking) {
    Engine::Image& buttonImage = ImageElement("Button", {540, 960}, {300, 120});
    auto& button = buttonImage.Owner().AddComponent<Engine::Button>();
    int clicks = 0;
    button.OnClick.Add(Engine::Delegate<>([&] { ++clicks; }));
    // A full-screen shield drawn over the button while something else has the screen.
    Engine::Image& shield = ImageElement("Shield", {540, 960}, {1080, 1920});
    shield.Owner().AddComponent<BlockClick>();
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);

    shield.Owner().SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1) << "with the shield gone the same tap clicks";
}

// ---------------------------------------------------------------------------------------------
// NestedScrollRect

/// Records the four drag events that reach its object, as "kind:object" lines.
class DragRecorder : public Engine::Component,
                     public Engine::IInitializePotentialDragHandler,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    DragRecorder(std::vector<std::string>* log, bool markUsed) : _log(log), _markUsed(markUsed) {}

    void OnInitializePotentialDrag(Engine::PointerEventData& data) override { Record("potential", data); }
    void OnBeginDrag(Engine::PointerEventData& data) override { Record("begin", data); }
    void OnDrag(Engine::PointerEventData& data) override { Record("drag", data); }
    void OnEndDrag(Engine::PointerEventData& data) override { Record("end", data); }

private:
    void Record(const char* kind, Engine::PointerEventData& data) {
        _log->push_back(std::string(kind) + ":" + Owner().Name());
        if (_markUsed)
            data.Use();
    }

    std::vector<std::string>* _log;
    bool _markUsed;
};

/// An 800 x 800 outer scroll view in the middle of the screen whose 2400 x 2400 content holds a
/// 400 x 400 nested view, with a 1200 x 1200 content of its own and an item under the press point
/// (540, 960). Both contents start centred, so each can move 800 (outer) or 400 (inner) canvas
/// units either way along both axes.
class NestedScroll : public UiTests::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::Image& outerImage = ImageElement("Outer", {540, 960}, {800, 800});
        outer = &outerImage.Owner().AddComponent<Engine::ScrollView>();
        outerContent = &Element("OuterContent", {400, 400}, {2400, 2400}, &outerImage.Owner());
        outer->SetContent(outerContent);

        Engine::Image& innerImage = ImageElement("Inner", {1200, 1200}, {400, 400}, &outerContent->Owner());
        inner = &innerImage.Owner().AddComponent<NestedScrollRect>();
        innerContent = &Element("InnerContent", {200, 200}, {1200, 1200}, &innerImage.Owner());
        inner->SetContent(innerContent);
        ImageElement("Item", {600, 600}, {380, 100}, &innerContent->Owner());
    }

    void ResetContents() {
        outerContent->SetAnchoredPosition(OuterStart);
        innerContent->SetAnchoredPosition(InnerStart);
    }
    glm::vec2 OuterMoved() const { return outerContent->AnchoredPosition() - OuterStart; }
    glm::vec2 InnerMoved() const { return innerContent->AnchoredPosition() - InnerStart; }

    /// Presses at the item, moves through `path` one frame per point and lifts. Returns whether the
    /// nested view was handing the drag on just before the lift.
    bool DragFromItem(const std::vector<glm::vec2>& path) {
        Fingers().Down(0, PressPoint);
        world.Step();
        for (glm::vec2 point : path) {
            Fingers().Move(0, point);
            world.Step();
        }
        const bool routed = inner->RouteToParent();
        Fingers().Up(0);
        world.Step();
        return routed;
    }

    static constexpr glm::vec2 PressPoint{540, 960};
    static constexpr glm::vec2 OuterStart{400, 400};
    static constexpr glm::vec2 InnerStart{200, 200};

    Engine::ScrollView* outer = nullptr;
    Engine::UiRect* outerContent = nullptr;
    NestedScrollRect* inner = nullptr;
    Engine::UiRect* innerContent = nullptr;
};

TEST_F(NestedScroll, TheFirstMovementOfADragDecidesWhoScrollsForTheWholeDrag) {
    ASSERT_EQ(Events().Raycast(PressPoint)->Name(), "Item");
    struct Case {
        const char* name;
        bool innerHorizontal, innerVertical;
        bool outerHorizontal, outerVertical;
        std::vector<glm::vec2> path;  // the first point crosses the drag threshold
        bool routed;
        glm::vec2 outerMoved, innerMoved;
    } cases[] = {
        {"vertical list in a horizontal list, starts sideways then turns vertical",
         false,
         true,
         true,
         false,
         {{570, 965}, {600, 1160}},
         true,
         {60, 0},
         {0, 0}},
        {"vertical list in a horizontal list, starts sideways to the left",
         false,
         true,
         true,
         false,
         {{510, 955}, {480, 940}},
         true,
         {-60, 0},
         {0, 0}},
        {"vertical list in a horizontal list, starts vertical then turns sideways",
         false,
         true,
         true,
         false,
         {{545, 990}, {700, 1100}},
         false,
         {0, 0},
         {0, 140}},
        {"vertical list in a horizontal list, equal magnitudes stay in the list",
         false,
         true,
         true,
         false,
         {{560, 980}, {560, 1000}},
         false,
         {0, 0},
         {0, 40}},
        {"horizontal list in a vertical list, starts vertical",
         true,
         false,
         false,
         true,
         {{545, 990}, {600, 1100}},
         true,
         {0, 140},
         {0, 0}},
        {"horizontal list in a vertical list, starts sideways",
         true,
         false,
         false,
         true,
         {{570, 965}, {640, 1100}},
         false,
         {0, 0},
         {100, 0}},
        {"both ways inside both ways, sideways",
         true,
         true,
         true,
         true,
         {{570, 965}, {600, 1000}},
         false,
         {0, 0},
         {60, 40}},
        {"both ways inside both ways, vertical",
         true,
         true,
         true,
         true,
         {{545, 990}, {560, 1100}},
         false,
         {0, 0},
         {20, 140}},
    };
    for (const Case& c : cases) {
        ResetContents();
        inner->SetHorizontal(c.innerHorizontal);
        inner->SetVertical(c.innerVertical);
        outer->SetHorizontal(c.outerHorizontal);
        outer->SetVertical(c.outerVertical);
        EXPECT_EQ(DragFromItem(c.path), c.routed) << c.name;
        ExpectNear(OuterMoved(), c.outerMoved, std::string(c.name) + ": outer content");
        ExpectNear(InnerMoved(), c.innerMoved, std::string(c.name) + ": inner content");
        EXPECT_FALSE(inner->RouteToParent()) << c.name << ": the decision ends with the drag";
        EXPECT_FALSE(outer->Dragging()) << c.name << ": the outer view was told the drag ended";
        EXPECT_FALSE(inner->Dragging()) << c.name;
    }
}

TEST_F(NestedScroll, ARoutedDragLeavesTheNestedViewOutOfIt) {
    inner->SetHorizontal(false);
    outer->SetVertical(false);
    Fingers().Down(0, PressPoint);
    world.Step();
    Fingers().Move(0, {580, 962});
    world.Step();
    EXPECT_TRUE(inner->RouteToParent());
    EXPECT_TRUE(outer->Dragging()) << "the outer view began the drag";
    EXPECT_FALSE(inner->Dragging()) << "the nested view never began its own";
    Fingers().Up(0);
    world.Step();
    EXPECT_FALSE(outer->Dragging());
}

TEST_F(NestedScroll, EveryHandlerOnEveryAncestorReceivesARoutedDragNearestFirst) {
    // A horizontal middle list between the nested vertical list and the outer view, each ancestor
    // with a recorder. The middle one marks every event used and sits before the middle scroll view,
    // yet that scroll view and everything further up still receive the drag.
    std::vector<std::string> log;
    outerContent->Owner().AddComponent<DragRecorder>(&log, false).SetEnabled(false);
    outer->Owner().AddComponent<DragRecorder>(&log, false);

    Engine::SceneObject& innerObject = inner->Owner();
    Engine::Image& middleImage = ImageElement("Middle", {1200, 1200}, {600, 600}, &outerContent->Owner());
    middleImage.Owner().AddComponent<DragRecorder>(&log, true);
    auto& middle = middleImage.Owner().AddComponent<Engine::ScrollView>();
    middle.SetVertical(false);
    auto& middleContent = Element("MiddleContent", {300, 300}, {1800, 600}, &middleImage.Owner());
    middle.SetContent(&middleContent);
    innerObject.GetTransform().SetParent(&middleContent.GetTransform(), false);
    innerObject.GetComponent<Engine::UiRect>()->SetAnchoredPosition({900, 300});
    inner->SetHorizontal(false);
    ASSERT_EQ(Events().Raycast(PressPoint)->Name(), "Item");

    DragFromItem({{570, 965}, {600, 1000}});
    EXPECT_EQ(log, (std::vector<std::string>{"potential:Middle", "potential:Outer", "begin:Middle",
                                             "begin:Outer", "drag:Middle", "drag:Outer", "drag:Middle",
                                             "drag:Outer", "end:Middle", "end:Outer"}))
        << "the disabled recorder on the outer content receives nothing";
    ExpectNear(middleContent.AnchoredPosition(), {360, 300}, "middle content");
    ExpectNear(OuterMoved(), {60, 40}, "outer content");
    ExpectNear(InnerMoved(), {0, 0}, "inner content");
    EXPECT_FALSE(middle.Dragging());

    // The next drag decides anew: mostly vertical stays in the nested list, and the ancestors only
    // hear of the press.
    log.clear();
    ResetContents();
    middleContent.SetAnchoredPosition({300, 300});
    DragFromItem({{545, 990}, {550, 1060}});
    EXPECT_EQ(log, (std::vector<std::string>{"potential:Middle", "potential:Outer"}));
    ExpectNear(InnerMoved(), {0, 100}, "inner content");
    ExpectNear(middleContent.AnchoredPosition(), {300, 300}, "middle content");
    ExpectNear(OuterMoved(), {0, 0}, "outer content");
}

// ---------------------------------------------------------------------------------------------
// Stand-alone buttons

// Each one finds the Button on its own object when it starts; without one it says which kind of
// button it is and where, and a later click on a button elsewhere does nothing through it.
TEST_F(ScreenHelpers, StandAloneButtonsWithoutAButtonNameTheirKindAndObject) {
    struct Case {
        const char* kind;
        void (*add)(Engine::SceneObject&);
    } cases[] = {
        {"RestartButton", [](Engine::SceneObject& object) { object.AddComponent<RestartButton>(); }},
        {"SettingsButton", [](Engine::SceneObject& object) { object.AddComponent<SettingsButton>(); }},
        {"ShopButton", [](Engine::SceneObject& object) { object.AddComponent<ShopButton>(); }},
    };
    for (const Case& c : cases) {
        Engine::SceneObject& object =
            world.CreateObject(std::string("Lonely") + c.kind, &canvasObject->GetTransform());
        object.AddComponent<Engine::UiRect>();
        c.add(object);
        world.Logs().Clear();
        world.Step();
        EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error, std::string(c.kind) + " '" + object.Path() +
                                                                  "' has no Button on its object"),
                  1u)
            << c.kind;
        world.GetWorld().DestroyImmediate(object);
    }
}

// ---------------------------------------------------------------------------------------------
// Scene files

TEST_F(ScreenHelpers, SceneFilesNameTheHelpersAndTheirFields) {
    Engine::Screen::SetSizeOverride(1080, 2400);
    Engine::Screen::SetSafeAreaOverride({0, 80, 1080, 2240});
    // SafeArea is listed before the rectangle it fits: a loaded batch wakes only once it is built.
    const std::string text = R"({"name": "Helpers", "objects": [
      {"id": "canvas", "name": "HelperCanvas", "components": [
         {"type": "Engine.Canvas"}, {"type": "Engine.UiRect"}],
       "children": [
         {"id": "safe", "name": "Safe", "components": [
            {"type": "Game.UI.SafeArea"},
            {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
          "children": [
            {"id": "shield", "name": "Shield", "components": [
               {"type": "Engine.UiRect"}, {"type": "Engine.Image"}, {"type": "Game.UI.BlockClick"}]},
            {"id": "list", "name": "List", "components": [
               {"type": "Engine.UiRect"}, {"type": "Engine.Image"},
               {"type": "Game.UI.NestedScrollRect",
                "fields": {"horizontal": false, "vertical": true, "content": "listContent"}}],
             "children": [
               {"id": "listContent", "name": "ListContent", "components": [{"type": "Engine.UiRect"}]}]}]}]}]})";
    Engine::SceneParser parser(Engine::Application::ContentDirectory());
    Engine::ParseResult parsed = parser.ParseSceneText(text, "helpers.json");
    ASSERT_TRUE(parsed.Ok()) << parsed.problems.front().message;
    Engine::SceneBuilder builder(world.GetWorld(), Engine::Application::ContentDirectory());
    Engine::SceneObject& root = *builder.Build(parsed.scene, world.GetWorld().ActiveScene()).front();

    Engine::SceneObject& safe = *root.FindChild("Safe");
    ExpectNear(safe.GetComponent<Engine::UiRect>()->AnchorMin(), {0.0f, 80.0f / 2400.0f}, "safe minimum",
               1e-6f);
    ExpectNear(safe.GetComponent<Engine::UiRect>()->AnchorMax(), {1.0f, 2320.0f / 2400.0f}, "safe maximum",
               1e-6f);
    EXPECT_NE(safe.FindChild("Shield")->GetComponent<BlockClick>(), nullptr);
    const NestedScrollRect* list = safe.FindChild("List")->GetComponent<NestedScrollRect>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->Horizontal());
    EXPECT_TRUE(list->Vertical());
    EXPECT_EQ(list->Content(),
              safe.FindChild("List")->FindChild("ListContent")->GetComponent<Engine::UiRect>());
}

}  // namespace
}  // namespace Game::UI
