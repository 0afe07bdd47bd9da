/*
 * Checks the numbers UI layout produces: where anchors, pivot and size delta put a rectangle, how
 * the canvas maps its units to pixels, sibling order, and the screen's safe area. The layout tests
 * build elements under the fixture's canvas, change their properties and compare Rect(), in canvas
 * units, and ScreenRect(), in pixels, with boxes worked out by hand. At the fixture's 1080 x 1920
 * the canvas scale is 1, so the two agree until a local scale or another screen size separates
 * them. Screen overrides are static state, so a test that sets them without the fixture has to
 * reset them itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

using Engine::UiBox;

// The checks are non-fatal, so one wrong edge does not hide the others. A failure is reported at
// these lines rather than at the caller, which leaves `what` to tell which case broke.
void ExpectBox(const UiBox& box, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(box.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(box.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(box.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(box.max.y, max.y, 1e-3f) << what;
}

class UiRectLayout : public UiFixture {};

// The size is the anchor span times the parent's size, plus the size delta. The pivot sits at the
// same fraction between the anchors, moved by the anchored position. For the 20 unit margins the
// width is 1080 - 40 = 1040 and the pivot is at 540, so the left edge is 540 - 0.5 × 1040 = 20.
// For the left half the width is 540 and the pivot is at 0.25 × 540 + 8 = 143, so the left edge is
// 143 - 135 = 8.
TEST_F(UiRectLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 min, max;
    } cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910},
         {640, 1010}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {200, 100},
         {450, 890},
         {650, 990}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {30, 40},
         {100, 50},
         {30, 40},
         {130, 90}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {100, 50},
         {980, 1870},
         {1080, 1920}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        {"full stretch with 20 unit margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20},
         {1060, 1900}},
        {"top bar stretched sideways", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770}, {1080, 1920}},
        {"left half, pivot off-centre",
         {0, 0},
         {0.5f, 1},
         {0.25f, 0.5f},
         {8, 0},
         {0, 0},
         {8, 0},
         {548, 1920}},
    };
    for (const Case& c : cases) {
        // The zeros are placeholders, since every property that places the rectangle is set again
        // below. Elements of earlier cases stay under the canvas without affecting this one.
        Engine::UiRect& rect = Element(c.name, {0, 0}, {0, 0});
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.anchoredPosition);
        rect.SetSizeDelta(c.sizeDelta);
        ExpectBox(rect.Rect(), c.min, c.max, c.name);
        ExpectBox(rect.ScreenRect(), c.min, c.max, c.name);
    }
}

TEST_F(UiRectLayout, ChildrenAreLaidOutInTheirParentsRectangle) {
    Engine::UiRect& panel = Element("Panel", {540, 960}, {600, 400});  // 240..840 x 760..1160
    // The anchor is the panel's corner (840, 760) and the offset moves the pivot to (830, 770).
    // With the pivot at the button's own bottom-right corner, the box reaches 100 to the left and
    // 40 up from there.
    Engine::UiRect& button = Element("Button", {0, 0}, {100, 40}, &panel.Owner());
    button.SetAnchorMin({1, 0});
    button.SetAnchorMax({1, 0});
    button.SetPivot({1, 0});
    button.SetAnchoredPosition({-10, 10});
    ExpectBox(button.Rect(), {730, 770}, {830, 810}, "button at the panel's bottom-right corner");

    // An object without a rectangle in between does not break the chain.
    Engine::SceneObject& group = world.CreateObject("Group", &panel.GetTransform());
    // Passing the group as parent puts an object with no UiRect between this element and the
    // panel. The expected box is the whole panel, so layout has to look past the group.
    Engine::UiRect& fill = Element("Fill", {0, 0}, {0, 0}, &group);
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    ExpectBox(fill.Rect(), {240, 760}, {840, 1160}, "stretched in the nearest rectangle above");
}

TEST_F(UiRectLayout, SetSizeWithCurrentAnchorsKeepsTheAnchors) {
    Engine::UiRect& stretched = Element("Stretched", {0, 0}, {0, 0});
    stretched.SetAnchorMin({0.25f, 0});
    stretched.SetAnchorMax({0.75f, 1});
    // Each call solves for the size delta on one axis, which is why the delta can come out
    // negative when the wanted size is smaller than the anchor span.
    stretched.SetSizeWithCurrentAnchors(Engine::UiAxis::Horizontal, 600);
    stretched.SetSizeWithCurrentAnchors(Engine::UiAxis::Vertical, 1000);
    EXPECT_NEAR(stretched.Size().x, 600, 1e-3f);
    EXPECT_NEAR(stretched.Size().y, 1000, 1e-3f);
    EXPECT_NEAR(stretched.SizeDelta().x, 60, 1e-3f);    // 600 - 0.5 × 1080
    EXPECT_NEAR(stretched.SizeDelta().y, -920, 1e-3f);  // 1000 - 1920
    EXPECT_EQ(stretched.AnchorMin(), glm::vec2(0.25f, 0));
    EXPECT_EQ(stretched.AnchorMax(), glm::vec2(0.75f, 1));
}

TEST_F(UiRectLayout, LocalScaleScalesAboutThePivotForDrawingOnly) {
    Engine::UiRect& popup = Element("Popup", {540, 960}, {400, 200});
    Engine::UiRect& child = Element("Child", {0, 0}, {0, 0}, &popup.Owner());
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({0.5f, 1});
    // The popup's pivot is at (540, 960), and each edge moves halfway towards it: 340 becomes 540
    // - 0.5 × 200 = 440. The child's edges shrink about that same point and not about the child's
    // own centre, so its right edge at 540 stays put.
    popup.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectBox(popup.Rect(), {340, 860}, {740, 1060}, "layout unchanged");
    ExpectBox(popup.ScreenRect(), {440, 910}, {640, 1010}, "drawn at half size about its centre");
    ExpectBox(child.Rect(), {340, 860}, {540, 1060}, "child layout unchanged");
    ExpectBox(child.ScreenRect(), {440, 910}, {540, 1010}, "child scaled with its parent");
}

// The scale comes from the ratios of screen to reference size, 1080 x 1920, and the canvas size is
// the screen divided by the scale. At 2160 x 960 the ratios are 2 and 0.5; the balanced result is
// 1, as a geometric mean gives, where a plain average would give 1.25. At 960 x 540 the smaller
// ratio is 540 / 1920 = 0.28125, so the canvas is 960 / 0.28125 = 3413.33 wide.
TEST_F(UiRectLayout, CanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        float width, height, match;
        float scale;
        glm::vec2 canvasSize;
    } cases[] = {
        {1080, 1920, 0.0f, 1.0f, {1080, 1920}},
        {540, 960, 0.0f, 0.5f, {1080, 1920}},    // the default desktop window
        {1080, 2400, 0.0f, 1.0f, {1080, 2400}},  // a tall phone, width matched
        {1080, 2400, 1.0f, 1.25f, {864, 1920}},  // the same phone, height matched
        {2160, 960, 0.5f, 1.0f, {2160, 960}},    // twice as wide, half as tall: a balanced blend is 1:1
        // Shrinking (match -1 here): the smaller ratio, so the whole reference layout fits.
        {960, 540, -1.0f, 0.28125f, {3413.33f, 1920}},  // a landscape window: scaled to its height
        {540, 960, -1.0f, 0.5f, {1080, 1920}},          // the portrait window: as matched by width
        {1080, 2400, -1.0f, 1.0f, {1080, 2400}},        // a tall phone: its width limits
    };
    for (const Case& c : cases) {
        Engine::Screen::SetSizeOverride(c.width, c.height);
        // One canvas serves all cases, so both settings are written every time. A negative match
        // only marks a shrink case in the table and is raised to 0 before it reaches the canvas.
        canvas->SetShrink(c.match < 0.0f);
        canvas->SetMatchWidthOrHeight(std::max(c.match, 0.0f));
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << what;
        EXPECT_NEAR(canvas->Size().x, c.canvasSize.x, 1e-2f) << what;
        EXPECT_NEAR(canvas->Size().y, c.canvasSize.y, 1e-2f) << what;
        // The canvas's own rectangle reads the canvas size; a stretched child covers the screen.
        Engine::UiRect& root = *canvasObject->GetComponent<Engine::UiRect>();
        EXPECT_NEAR(root.SizeDelta().x, c.canvasSize.x, 1e-2f) << what;
        // Element() already puts both anchors at the bottom-left corner, so moving the upper one
        // is enough to stretch it.
        Engine::UiRect& full = Element("Full", {0, 0}, {0, 0});
        full.SetAnchorMax({1, 1});
        ExpectBox(full.ScreenRect(), {0, 0}, {c.width, c.height}, what);
    }
}

TEST_F(UiRectLayout, TallScreenKeepsCornersAndStretchesTheMiddle) {
    Engine::Screen::SetSizeOverride(1080, 2400);
    Engine::UiRect& topBar = Element("TopBar", {0, 0}, {0, 150});
    topBar.SetAnchorMin({0, 1});
    topBar.SetAnchorMax({1, 1});
    topBar.SetPivot({0.5f, 1});
    Engine::UiRect& corner = Element("Corner", {60, 60}, {100, 100});
    // The height is 2400 - 300 = 2100 centred on 1200, which leaves 150 free at the top for the
    // bar and 150 at the bottom.
    Engine::UiRect& middle = Element("Middle", {0, 0}, {0, -300});
    middle.SetAnchorMax({1, 1});
    ExpectBox(topBar.ScreenRect(), {0, 2250}, {1080, 2400}, "top bar at the top of the tall screen");
    ExpectBox(corner.ScreenRect(), {10, 10}, {110, 110}, "corner element unchanged");
    ExpectBox(middle.ScreenRect(), {0, 150}, {1080, 2250}, "middle takes the extra height");
}

TEST_F(UiRectLayout, SiblingOrderFollowsFirstAndLastSibling) {
    Engine::UiRect& a = Element("A", {100, 100}, {10, 10});
    Engine::UiRect& b = Element("B", {100, 100}, {10, 10});
    Engine::UiRect& c = Element("C", {100, 100}, {10, 10});
    // The order goes from A, B, C to B, C, A here, and to C, B, A after the second move.
    a.SetAsLastSibling();
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 0u);
    EXPECT_EQ(c.GetTransform().SiblingIndex(), 1u);
    EXPECT_EQ(a.GetTransform().SiblingIndex(), 2u);
    c.SetAsFirstSibling();
    EXPECT_EQ(c.GetTransform().SiblingIndex(), 0u);
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 1u);
}

TEST(UiScreen, SafeAreaIsTheWholeScreenUnlessOverridden) {
    Engine::Screen::ResetOverrides();
    Engine::Testing::TestWorld world;
    EXPECT_EQ(Engine::Screen::SafeArea(), (Engine::ScreenRect{0, 0, 1080, 1920}));
    Engine::Screen::SetSizeOverride(1080, 2400);
    EXPECT_EQ(Engine::Screen::SafeArea(), (Engine::ScreenRect{0, 0, 1080, 2400}));
    Engine::Screen::SetSafeAreaOverride(Engine::Screen::ParseSafeArea("0,80,1080,2240"));
    EXPECT_EQ(Engine::Screen::SafeArea(), (Engine::ScreenRect{0, 80, 1080, 2240}));
    // Drops the size and the safe area together, and keeps both from leaking into later tests.
    Engine::Screen::ResetOverrides();
    EXPECT_EQ(Engine::Screen::SafeArea(), (Engine::ScreenRect{0, 0, 1080, 1920}));
}

TEST(UiScreen, ParseSafeAreaNamesWhatIsWrong) {
    EXPECT_EQ(Engine::Screen::ParseSafeArea("12.5,80,1055,2240"),
              (Engine::ScreenRect{12.5f, 80, 1055, 2240}));
    // Each text is paired with a piece its error message must contain, so the test pins the reason
    // for the refusal without fixing the full wording.
    struct Case {
        const char* text;
        const char* fragment;
    } bad[] = {
        {"", "'' is not a number"},           {"0,80,1080", "expected 4 numbers"},
        {"0,80,1080,2240,5", "got 5"},        {"0,eighty,1080,2240", "'eighty' is not a number"},
        {"0,80,1080,", "'' is not a number"}, {"0,80,0,2240", "must be positive"},
    };
    for (const Case& c : bad) {
        try {
            Engine::Screen::ParseSafeArea(c.text);
            // Reached only when nothing was thrown. It is non-fatal, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("safe area"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace UiTests
