/*
 * Checks how screen points and finger input become events on UI objects: which graphic a raycast
 * finds, and which handler then receives the press, drag and click. Elements go on the fixture's
 * canvas, get a recorder or a control, and are driven by scripted fingers. Tests that look inside
 * a gesture step the world between the finger change and the check, while Tap and Drag run a whole
 * gesture by themselves. Recorders within a test append to one shared log, so the order across
 * objects can be compared too. A child's position gives its centre, counted from the parent's
 * lower-left corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class UiEventSystem : public UiFixture {};

// Back covers 300..700 and Front 450..550 on both axes. FrontChild is centred at 450 + 10 = 460,
// so it covers 450..470 and the point (455, 455) lies inside all three. The last hit case shows
// that the upper edge, 700, still belongs to the rectangle.
TEST_F(UiEventSystem, TheTopMostGraphicIsHit) {
    Engine::Image& back = ImageElement("Back", {500, 500}, {400, 400});
    Engine::Image& front = ImageElement("Front", {500, 500}, {100, 100});
    Engine::Image& frontChild = ImageElement("FrontChild", {10, 10}, {20, 20}, &front.Owner());

    struct Case {
        const char* name;
        glm::vec2 point;
        const char* expected;  // nullptr: nothing
    } cases[] = {
        {"only the back", {350, 350}, "Back"},
        {"front over back", {520, 520}, "Front"},
        {"a child is drawn after its parent", {455, 455}, "FrontChild"},
        {"outside everything", {900, 900}, nullptr},
        {"on the back's edge", {700, 700}, "Back"},
    };
    for (const Case& c : cases) {
        Engine::SceneObject* hit = Events().Raycast(c.point);
        EXPECT_EQ(hit ? hit->Name() : std::string("none"), c.expected ? c.expected : "none") << c.name;
    }
    // RaycastAll lists the hits from the top down, the reverse of drawing order, so the child
    // comes before its parent and the parent before the earlier sibling. The size is asserted
    // first because the indexing below relies on it.
    const auto all = Events().RaycastAll({455, 455});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &frontChild);
    EXPECT_EQ(all[1], &front);
    EXPECT_EQ(all[2], &back);

    // Reordering siblings reorders the hits.
    back.GetTransform().SetAsLastSibling();
    EXPECT_EQ(Events().Raycast({520, 520})->Name(), "Back");
}

// Front covers Back exactly, so whatever makes Front transparent to the pointer shows up as a hit
// on Back. Alpha is not among those things: a group faded to zero still blocks, although such a
// subtree is no longer drawn.
TEST_F(UiEventSystem, WhatThePointerPassesThrough) {
    Engine::Image& back = ImageElement("Back", {500, 500}, {400, 400});
    Engine::Image& front = ImageElement("Front", {500, 500}, {400, 400});
    auto& group = front.Owner().AddComponent<Engine::CanvasGroup>();
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    } cases[] = {
        {"front blocks", [] {}, "Front"},
        {"group lets the pointer through", [&] { group.SetBlocksRaycasts(false); }, "Back"},
        {"disabled group has no effect", [&] { group.SetEnabled(false); }, "Front"},
        {"not a raycast target", [&] { front.SetRaycastTarget(false); }, "Back"},
        {"disabled graphic", [&] { front.SetEnabled(false); }, "Back"},
        {"inactive object", [&] { front.Owner().SetActive(false); }, "Back"},
        {"transparent but still there", [&] { group.SetAlpha(0.0f); }, "Front"},
    };
    // The cases share the same objects, so every switch a case may flip is put back first.
    // Otherwise the group disabled in the third case would stay disabled and hide what later cases
    // do to it.
    for (const Case& c : cases) {
        group.SetEnabled(true);
        group.SetBlocksRaycasts(true);
        group.SetAlpha(1.0f);
        front.SetRaycastTarget(true);
        front.SetEnabled(true);
        front.Owner().SetActive(true);
        c.change();
        Engine::SceneObject* hit = Events().Raycast({500, 500});
        EXPECT_EQ(hit ? hit->Name() : "none", c.expected) << c.name;
    }
    (void)back;
}

// A tap without movement gives four events in a fixed order, and the potential-drag event follows
// the press even though no drag comes of it. Back lies under Front at (500, 500) but logs nothing
// there, since a hit is not passed on to the graphics below it.
TEST_F(UiEventSystem, ATapDeliversDownUpAndClickToTheHitObjectOnly) {
    std::vector<std::string> log;
    Engine::Image& back = ImageElement("Back", {500, 500}, {400, 400});
    back.Owner().AddComponent<EventRecorder>(&log);
    Engine::Image& front = ImageElement("Front", {500, 500}, {100, 100});
    front.Owner().AddComponent<EventRecorder>(&log);

    Tap({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"down:Front", "potential:Front", "up:Front", "click:Front"}));

    log.clear();
    Tap({350, 350});
    EXPECT_EQ(log, (std::vector<std::string>{"down:Back", "potential:Back", "up:Back", "click:Back"}));
}

// The label fills the button: its centre is 350 + 150 = 500 across and 450 + 50 = 500 up, at the
// same size. It is therefore the object hit, but it has no handler, so each event climbs to its
// parent.
TEST_F(UiEventSystem, EventsBubbleToTheNearestObjectWithAHandler) {
    std::vector<std::string> log;
    Engine::Image& button = ImageElement("Button", {500, 500}, {300, 100});
    button.Owner().AddComponent<EventRecorder>(&log);
    auto& label = Element("Label", {150, 50}, {300, 100}, &button.Owner())
                      .Owner()
                      .AddComponent<Engine::RichTextLabel>();
    // Labels are not raycast targets by default. Without this call the ray would hit the button's
    // image directly and nothing would have to bubble.
    label.SetRaycastTarget(true);
    label.SetText("Play");

    Tap({500, 500});
    EXPECT_EQ(Events().Raycast({500, 500}), &label.Owner());
    EXPECT_EQ(log,
              (std::vector<std::string>{"down:Button", "potential:Button", "up:Button", "click:Button"}));
}

// Both recorders sit on one object and write to one log, so a second handler call would show as a
// doubled entry. The potential-drag event still arrives after the press was marked used, so the
// mark ends one event's delivery and not the ones after it.
TEST_F(UiEventSystem, UsedFlagStopsTheRemainingHandlersOnTheObject) {
    std::vector<std::string> log;
    Engine::Image& target = ImageElement("Target", {500, 500}, {100, 100});
    target.Owner().AddComponent<EventRecorder>(&log, /*markUsed*/ true);
    target.Owner().AddComponent<EventRecorder>(&log);

    Fingers().Down(0, {500, 500});
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down:Target", "potential:Target"}));
    // A pointer exists only while its finger is down. Once the release has been processed the
    // lookup gives null, so callers must test the result before using it.
    ASSERT_NE(Events().Pointer(0), nullptr);
    EXPECT_TRUE(Events().Pointer(0)->Used());
    EXPECT_TRUE(Events().IsPointerOverElement(0));
    Fingers().Up(0);
    world.Step();
    EXPECT_EQ(Events().Pointer(0), nullptr);
    EXPECT_FALSE(Events().IsPointerOverElement(0));
}

TEST_F(UiEventSystem, ReleasingElsewhereOrDraggingDoesNotClick) {
    std::vector<std::string> log;
    ImageElement("A", {200, 200}, {100, 100}).Owner().AddComponent<EventRecorder>(&log);
    ImageElement("B", {800, 200}, {100, 100}).Owner().AddComponent<EventRecorder>(&log);
    // Counts the clicks on either object at the time of the call, so it can be used again after
    // the log is cleared.
    auto clicks = [&] {
        return std::count(log.begin(), log.end(), "click:A") + std::count(log.begin(), log.end(), "click:B");
    };

    // A click needs the press and the release on the same object; here neither end of the gesture
    // may count as one.
    Drag({200, 200}, {{800, 200}});
    EXPECT_EQ(clicks(), 0) << "pressed on A, released on B";

    log.clear();
    Engine::Image& plain = ImageElement("Plain", {500, 800}, {100, 100});
    plain.Owner().AddComponent<Engine::Button>();
    int presses = 0;
    // The listener captures a local by reference, so the button must not be clicked after this
    // test's scope ends.
    plain.Owner().GetComponent<Engine::Button>()->OnClick.Add(Engine::Delegate<>([&] { ++presses; }));
    Drag({500, 800}, {{505, 800}});
    EXPECT_EQ(presses, 1) << "a small wobble under the drag threshold still clicks";
    // Moves 40 px and returns, staying inside the image, which covers 450..550 across. Distance
    // alone does not cancel a click; a drag must have begun, and that takes an object with a drag
    // handler.
    Drag({500, 800}, {{540, 800}, {500, 800}});
    EXPECT_EQ(presses, 2) << "a button has no drag handler, so moving over it never begins a drag";
}

TEST_F(UiEventSystem, DragEventsFollowThePointerPastTheThreshold) {
    std::vector<std::string> log;
    Engine::Image& pad = ImageElement("Pad", {500, 500}, {600, 600});
    auto& recorder = pad.Owner().AddComponent<EventRecorder>(&log);

    Fingers().Down(0, {500, 500});
    world.Step();
    // The distance from the press is the square root of 4 * 4 + 3 * 3, which is 5. The press stays
    // a possible click and no drag event is sent yet.
    Fingers().Move(0, {504, 503});  // 5 px: under the threshold
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down:Pad", "potential:Pad"}));
    // Crossing the threshold sends begin and the first drag in the same step, both with the same
    // delta.
    Fingers().Move(0, {530, 503});
    world.Step();
    Fingers().Move(0, {530, 560});
    world.Step();
    Fingers().Move(0, {900, 900});  // leaves the pad: the drag goes on
    world.Step();
    Fingers().Up(0);
    world.Step();
    // Three moves past the threshold give three drag entries. The release sends up before end, and
    // no click follows because a drag took place.
    EXPECT_EQ(log, (std::vector<std::string>{"down:Pad", "potential:Pad", "begin:Pad", "drag:Pad", "drag:Pad",
                                             "drag:Pad", "up:Pad", "end:Pad"}));
    ASSERT_EQ(recorder.deltas.size(), 4u);
    // Deltas run from the previous pointer position, not from the press: 530 - 504 = 26 and 503 -
    // 503 = 0. The 4 px and 3 px moved below the threshold are therefore in no recorded delta.
    EXPECT_EQ(recorder.deltas[0], glm::vec2(26, 0))
        << "begin drag carries the move that crossed the threshold";
    EXPECT_EQ(recorder.deltas[1], glm::vec2(26, 0));
    EXPECT_EQ(recorder.deltas[2], glm::vec2(0, 57));
    // From (530, 560) to (900, 900), outside the pad's 200..800: the delta is not cut at the
    // object's edge.
    EXPECT_EQ(recorder.deltas[3], glm::vec2(370, 340));
}

// The item covers 400..600 by 450..550 inside the list, so the finger presses the button while the
// drag handler is found on the list above it. When that drag begins the button loses its press,
// which is why returning to the start does not click.
TEST_F(UiEventSystem, ADragOwnedByAnAncestorReleasesThePressedChild) {
    Engine::Image& list = ImageElement("List", {500, 500}, {600, 600});
    auto& scroll = list.Owner().AddComponent<Engine::ScrollView>();
    Engine::Image& item = ImageElement("Item", {300, 300}, {200, 100}, &list.Owner());
    auto& button = item.Owner().AddComponent<Engine::Button>();
    scroll.SetContent(item.Rect());
    int clicks = 0;
    button.OnClick.Add(Engine::Delegate<>([&] { ++clicks; }));

    Fingers().Down(0, {500, 500});
    world.Step();
    Fingers().Move(0, {500, 560});
    world.Step();
    EXPECT_TRUE(scroll.Dragging());
    Fingers().Move(0, {500, 500});
    world.Step();
    Fingers().Up(0);
    world.Step();
    EXPECT_FALSE(scroll.Dragging());
    EXPECT_EQ(clicks, 0) << "scrolling a list over a button never clicks it, even released where it began";

    // The lost press affects only that gesture; a fresh tap clicks as usual.
    Tap({500, 500});
    EXPECT_EQ(clicks, 1);
}

// Both fingers go down before one step and are handled in index order. Finger 1 is released first
// and gets its own up and click while finger 0 is still held, so press state is kept per finger.
TEST_F(UiEventSystem, EachFingerIsItsOwnPointer) {
    std::vector<std::string> log;
    ImageElement("Left", {200, 500}, {200, 200}).Owner().AddComponent<EventRecorder>(&log);
    ImageElement("Right", {800, 500}, {200, 200}).Owner().AddComponent<EventRecorder>(&log);
    Fingers().Down(0, {200, 500});
    Fingers().Down(1, {800, 500});
    world.Step();
    Fingers().Up(1);
    world.Step();
    Fingers().Up(0);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down:Left", "potential:Left", "down:Right", "potential:Right",
                                             "up:Right", "click:Right", "up:Left", "click:Left"}));
}

// A click needs the button enabled, its own flag on, and no enabled group above it that turns
// interaction off. The group sits on the canvas object, an ancestor of the button, which shows
// that the check looks up the tree.
TEST_F(UiEventSystem, ButtonClicksOnlyWhileInteractable) {
    Engine::Image& image = ImageElement("Button", {500, 500}, {200, 100});
    auto& button = image.Owner().AddComponent<Engine::Button>();
    auto& canvasGroup = canvasObject->AddComponent<Engine::CanvasGroup>();
    int clicks = 0;
    button.OnClick.Add(Engine::Delegate<>([&] { ++clicks; }));

    struct Case {
        const char* name;
        std::function<void()> change;
        int expected;
    } cases[] = {
        {"interactable", [] {}, 1},
        {"own flag off", [&] { button.SetInteractable(false); }, 0},
        {"a group above not interactable", [&] { canvasGroup.SetInteractable(false); }, 0},
        {"that group disabled",
         [&] {
             canvasGroup.SetInteractable(false);
             canvasGroup.SetEnabled(false);
         },
         1},
        {"component disabled", [&] { button.SetEnabled(false); }, 0},
    };
    // Changes persist between cases, so all four switches are restored first, and the counter
    // starts again at zero for each tap.
    for (const Case& c : cases) {
        button.SetInteractable(true);
        button.SetEnabled(true);
        canvasGroup.SetInteractable(true);
        canvasGroup.SetEnabled(true);
        c.change();
        clicks = 0;
        Tap({500, 500});
        EXPECT_EQ(clicks, c.expected) << c.name;
    }
}

TEST_F(UiEventSystem, ButtonListenersAreAddedAndRemovedByOwnerAndHandler) {
    // Both instances register the same method, so only the owner tells the two entries apart.
    struct Listener : Engine::Component {
        int clicks = 0;
        void Clicked() { ++clicks; }
    };
    Engine::Image& image = ImageElement("Button", {500, 500}, {200, 100});
    auto& button = image.Owner().AddComponent<Engine::Button>();
    auto& first = world.CreateObject("First").AddComponent<Listener>();
    auto& second = world.CreateObject("Second").AddComponent<Listener>();
    button.OnClick.Add(&first, &Listener::Clicked);
    button.OnClick.Add(&second, &Listener::Clicked);
    Tap({500, 500});
    // Removal matches the pair of owner and method. The second listener stays registered and
    // counts both taps, while the first keeps its count of one.
    button.OnClick.Remove(&first, &Listener::Clicked);
    Tap({500, 500});
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 2);
}

// Both points lie inside Overhang's own rectangle, but only y = 650 is within the viewport's
// 300..700. At y = 750 the clipped child is skipped and no other graphic is there, so the result
// is null.
TEST_F(UiEventSystem, ScrollViewportClipsWhatCanBeHit) {
    Engine::Image& view = ImageElement("View", {500, 500}, {400, 400});  // 300..700
    view.Owner().AddComponent<Engine::ScrollView>();
    ImageElement("Overhang", {300, 200}, {200, 600}, &view.Owner());  // x 500..700, y 200..800
    EXPECT_EQ(Events().Raycast({550, 650})->Name(), "Overhang");
    EXPECT_EQ(Events().Raycast({550, 750}), nullptr) << "the part outside the viewport is cut off";
}

}  // namespace
}  // namespace UiTests
