// The UI is dirty in a frame whose picture differs from the frame before's, and clean otherwise:
// each change a player can see marks exactly the frame it happens in, a still frame after it is
// clean again, and a change nobody can see (under a fully faded group) marks nothing.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class UiDirtyTracking : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = &ImageElement("Panel", {540, 960}, {800, 600});
        label = &Element("Label", {540, 960}, {600, 100}, &panel->Owner())
                     .Owner()
                     .AddComponent<Engine::RichTextLabel>();
        label->SetText("3 screws left");
        badge = &ImageElement("Badge", {100, 100}, {80, 80});
        faded = &ImageElement("Faded", {900, 1700}, {100, 100});
        fadedGroup = &faded->Owner().AddComponent<Engine::CanvasGroup>();
        fadedGroup->SetAlpha(0.0f);
        group = &panel->Owner().AddComponent<Engine::CanvasGroup>();
    }
    bool Dirty() { return Ui().Dirty(); }

public:  // the cases' changes reach these
    Engine::UiSystem& Ui() { return world.GetWorld().GetSystem<Engine::UiSystem>(); }

    Engine::Image* panel = nullptr;
    Engine::RichTextLabel* label = nullptr;
    Engine::Image* badge = nullptr;
    Engine::Image* faded = nullptr;
    Engine::CanvasGroup* fadedGroup = nullptr;
    Engine::CanvasGroup* group = nullptr;
};

TEST_F(UiDirtyTracking, AChangeMarksItsFrameAndAStillFrameIsClean) {
    struct Case {
        const char* label;
        std::function<void(UiDirtyTracking&)> change;
        bool dirty;  // predicted for the frame of the change
    } cases[] = {
        {"nothing changed", [](UiDirtyTracking&) {}, false},
        {"a label's text", [](UiDirtyTracking& t) { t.label->SetText("2 screws left"); }, true},
        {"a label set to the text it shows", [](UiDirtyTracking& t) { t.label->SetText("2 screws left"); },
         false},
        {"an image's colour",
         [](UiDirtyTracking& t) {
             t.badge->SetColor({1, 0, 0, 1});
         },
         true},
        {"an image's radial fill",
         [](UiDirtyTracking& t) {
             t.badge->SetFillMethod(Engine::ImageFill::Radial360);
             t.badge->SetFillAmount(0.5f);
         },
         true},
        {"an element moved (a tween's step)",
         [](UiDirtyTracking& t) {
             t.badge->Rect()->SetAnchoredPosition({120, 100});
         },
         true},
        {"a group's alpha (a fade's step)", [](UiDirtyTracking& t) { t.group->SetAlpha(0.5f); }, true},
        {"an object deactivated", [](UiDirtyTracking& t) { t.badge->Owner().SetActive(false); }, true},
        {"an element under a fully faded group moved",
         [](UiDirtyTracking& t) {
             t.faded->Rect()->SetAnchoredPosition({800, 1700});
         },
         false},
        {"a faded group shown", [](UiDirtyTracking& t) { t.fadedGroup->SetAlpha(1.0f); }, true},
        {"marked by hand", [](UiDirtyTracking& t) { t.Ui().MarkDirty(); }, true},
    };
    world.Step();
    EXPECT_TRUE(Dirty()) << "the first frame shows the UI for the first time";
    world.Step();
    EXPECT_FALSE(Dirty()) << "a still frame";
    for (const Case& c : cases) {
        c.change(*this);
        world.Step();
        EXPECT_EQ(Dirty(), c.dirty) << c.label;
        world.Step();
        EXPECT_FALSE(Dirty()) << "the still frame after: " << c.label;
    }
}

// A finger scrolling a list: each step that moves the content marks its frame, a finger held
// still marks nothing, and the frame after the finger lifts is clean.
TEST_F(UiDirtyTracking, AScrollMarksEachFrameItMovesTheContent) {
    Engine::Image& viewImage = ImageElement("View", {540, 400}, {400, 400});
    auto& scroll = viewImage.Owner().AddComponent<Engine::ScrollView>();
    Engine::UiRect& content = Element("Content", {0, 0}, {0, 1200}, &viewImage.Owner());
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    ImageElement("Row", {200, -100}, {300, 80}, &content.Owner());
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    world.Step();
    world.Step();
    ASSERT_FALSE(Dirty()) << "still before the finger";

    struct Step {
        const char* label;
        glm::vec2 finger;
        bool dirty;
    } steps[] = {
        {"the finger lands", {540, 400}, false},
        {"it drags up", {540, 480}, true},
        {"it drags further", {540, 560}, true},
        {"it holds still", {540, 560}, false},
    };
    bool down = false;
    for (const Step& step : steps) {
        if (!down)
            Fingers().Down(0, step.finger);
        else
            Fingers().Move(0, step.finger);
        down = true;
        world.Step();
        EXPECT_EQ(Dirty(), step.dirty) << step.label;
    }
    Fingers().Up(0);
    world.Step();
    world.Step();
    EXPECT_FALSE(Dirty()) << "after the finger lifted";
}

}  // namespace
}  // namespace UiTests
