/*
 * Drives toggles, sliders and scroll views with simulated fingers and checks the value, the
 * visuals tied to it and the change events. Each control sits on an object with an image, which
 * gives the pointer something to hit. Values can change by gesture or by setter, and the tests
 * separate setters that notify from those that do not. The scroll view tests share one viewport
 * and content, built afresh for each test, and read the result from the content's anchored
 * position.
 */
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class UiControls : public UiFixture {};

TEST_F(UiControls, ToggleFlipsOnClickAndReportsChanges) {
    Engine::Image& box = ImageElement("Toggle", {500, 500}, {100, 100});
    Engine::Image& mark = ImageElement("Mark", {50, 50}, {60, 60}, &box.Owner());
    // The mark covers the centre of the box, so without this the tap would hit the mark and not
    // the object that carries the toggle.
    mark.SetRaycastTarget(false);
    auto& toggle = box.Owner().AddComponent<Engine::Toggle>();
    std::vector<bool> changes;
    toggle.OnValueChanged.Add(Engine::Delegate<bool>([&](bool on) { changes.push_back(on); }));

    Tap({500, 500});
    EXPECT_TRUE(toggle.IsOn());
    Tap({500, 500});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    toggle.SetIsOn(false);  // no change, no event
    // Changes the state silently, so the next SetIsOn(false) is a real change and adds the third
    // entry.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_EQ(changes.size(), 2u);
    toggle.SetIsOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));

    toggle.SetInteractable(false);
    Tap({500, 500});
    EXPECT_FALSE(toggle.IsOn()) << "not interactable";
}

// The check mark is shown and hidden through the image's enabled flag. The image starts enabled,
// so linking it to a toggle that is off has to hide it.
TEST_F(UiControls, ToggleShowsItsCheckMarkWhileOn) {
    Engine::Image& box = ImageElement("Toggle", {500, 500}, {100, 100});
    Engine::Image& mark = ImageElement("Mark", {50, 50}, {60, 60}, &box.Owner());
    auto& toggle = box.Owner().AddComponent<Engine::Toggle>();
    toggle.SetCheckMark(&mark);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.Enabled());
    toggle.SetIsOn(true);
    EXPECT_TRUE(mark.Enabled());
}

TEST_F(UiControls, SliderFollowsThePressAndTheDrag) {
    Engine::Image& track = ImageElement("Slider", {540, 500}, {800, 60});  // x 140..940
    // Zero size with anchors from the track's lower-left to its upper-right corner makes the fill
    // stretch over the track. Moving the anchor's x then sets its width.
    auto& fill = Element("Fill", {0, 0}, {0, 0}, &track.Owner());
    fill.SetAnchorMax({1, 1});
    auto& slider = track.Owner().AddComponent<Engine::Slider>();
    std::vector<float> changes;
    slider.OnValueChanged.Add(Engine::Delegate<float>([&](float value) { changes.push_back(value); }));
    slider.SetFillRect(&fill);

    // The press alone sets the value, without waiting for a drag: (340 - 140) / 800 = 0.25. The
    // move to 740 gives 600 / 800 = 0.75, and the change in y has no effect.
    Fingers().Down(0, {340, 500});
    world.Step();
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-5f);
    Fingers().Move(0, {740, 510});
    world.Step();
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-5f);
    Fingers().Move(0, {2000, 510});  // past the right end
    world.Step();
    EXPECT_EQ(slider.Value(), 1.0f);
    Fingers().Up(0);
    world.Step();
    // One entry per change: the release leaves the value at 1 and reports nothing.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(fill.AnchorMax(), glm::vec2(1.0f, 1.0f));

    // Values outside 0..1 are clamped by the setter too, and the fill's right anchor takes the
    // clamped value.
    struct Case {
        float set, expected;
    } cases[] = {{0.4f, 0.4f}, {-0.5f, 0.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        slider.SetValueWithoutNotify(c.set);
        EXPECT_EQ(slider.Value(), c.expected) << c.set;
        EXPECT_EQ(fill.AnchorMax().x, c.expected) << "fill follows " << c.set;
    }
    EXPECT_EQ(changes.size(), 3u) << "setting without notify raises nothing";
    // The last case left the value at 1, so the fill ends at the track's right edge, 140 + 800.
    EXPECT_NEAR(fill.ScreenRect().max.x, 940.0f, 1e-3f);
}

class UiScrollView : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A 400 x 400 viewport at 300..700 with a 400 x 1200 content whose top is at the viewport's top.
        Engine::Image& viewImage = ImageElement("View", {500, 500}, {400, 400});
        view = &viewImage.Owner();
        scroll = &view->AddComponent<Engine::ScrollView>();
        content = &Element("Content", {0, 0}, {0, 1200}, view);
        // Anchored across the full width at the viewport's top, with the pivot at the content's
        // own top. The width is the view's 400 plus a size delta of 0, and a positive anchored y
        // moves the content up by that much.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        scroll->SetContent(content);
    }

    Engine::SceneObject* view = nullptr;
    Engine::ScrollView* scroll = nullptr;
    Engine::UiRect* content = nullptr;
};

// The vertical range is 1200 - 400 = 800, so a drag of 1500 stops there. The horizontal range is
// 400 - 400 = 0. The first case ends 300 above the press and moves the content by the full 300, so
// the distance needed to start the drag is not lost.
TEST_F(UiScrollView, DragMovesTheContentAlongItsAxesWithinTheEdges) {
    struct Case {
        const char* name;
        bool horizontal, vertical;
        std::vector<glm::vec2> path;
        glm::vec2 expected;
    } cases[] = {
        {"up by 300", true, true, {{500, 550}, {500, 800}}, {0, 300}},
        {"sideways: the content is as wide as the view and stays", true, true, {{650, 500}}, {0, 0}},
        {"down: the top cannot leave the view's top", true, true, {{500, 300}}, {0, 0}},
        {"far up: stops with the bottom at the view's bottom", true, true, {{500, 2000}}, {0, 800}},
        {"vertical off", true, false, {{500, 800}}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The content keeps its position after a drag, so each case starts again from the top.
        content->SetAnchoredPosition({0, 0});
        scroll->SetHorizontal(c.horizontal);
        scroll->SetVertical(c.vertical);
        Drag({500, 500}, c.path);
        EXPECT_NEAR(content->AnchoredPosition().x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(content->AnchoredPosition().y, c.expected.y, 1e-3f) << c.name;
    }
}

TEST_F(UiScrollView, DragIsMeasuredInCanvasUnits) {
    Engine::Screen::SetSizeOverride(540, 960);  // half-size window: one pixel is two canvas units
    // Pixel (250, 250) is canvas point (500, 500), the middle of the view. The 100 px drag is
    // worth 200 canvas units.
    Drag({250, 250}, {{250, 350}});
    EXPECT_NEAR(content->AnchoredPosition().y, 200.0f, 1e-3f);
}

/// A scroll view that hands every drag to the scroll view of its parent object instead.
class HandOnScrollView : public Engine::ScrollView {
public:
    void OnBeginDrag(Engine::PointerEventData& data) override { Outer()->OnBeginDrag(data); }
    void OnDrag(Engine::PointerEventData& data) override { Outer()->OnDrag(data); }
    void OnEndDrag(Engine::PointerEventData& data) override { Outer()->OnEndDrag(data); }

private:
    // Looks up the parent on every call. The result is used without a check, so the parent object
    // must carry a ScrollView.
    Engine::ScrollView* Outer() const { return Owner().Parent()->GetComponent<Engine::ScrollView>(); }
};

TEST_F(UiScrollView, ADerivedScrollViewReceivesTheDragAndMayHandItOn) {
    // An inner view over the outer one's content: the event system reaches the inner view's overrides.
    content->SetSizeDelta({800, 1200});  // wider than the view now: the outer view scrolls both ways
    Engine::Image& innerImage = ImageElement("Inner", {200, 200}, {300, 300}, view);
    auto& inner = innerImage.Owner().AddComponent<HandOnScrollView>();
    auto& innerContent = Element("InnerContent", {150, 150}, {300, 900}, &innerImage.Owner());
    inner.SetContent(&innerContent);
    // Only the inner view, the nearest drag handler, gets these events. The outer content moves
    // solely because the overrides pass them on, and the forwarded end event is what leaves the
    // outer view not dragging.
    Drag({500, 500}, {{470, 560}});
    EXPECT_NEAR(content->AnchoredPosition().x, -30.0f, 1e-3f) << "the outer content moved";
    EXPECT_NEAR(content->AnchoredPosition().y, 60.0f, 1e-3f);
    EXPECT_EQ(innerContent.AnchoredPosition(), glm::vec2(150, 150)) << "the inner content stayed";
    EXPECT_FALSE(scroll->Dragging());
}

}  // namespace
}  // namespace UiTests
