#include <gtest/gtest.h>

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/testing/TestWorld.h"
#include "game/interaction/IPhysicInteractionMediator.h"
#include "game/interaction/TouchController.h"

namespace Game::Interaction::Testing {
namespace {

/// The base controller with its veto question opened up.
class ProbeTouchController : public TouchController {
public:
    bool Blocked() { return IsPhysicInteractionBlocked(); }
};

/// A mediator whose answer the test sets.
class Blocker : public Engine::Component, public IPhysicInteractionMediator {
public:
    bool ShouldBlockPhysicInteraction() override { return blocks; }
    bool blocks = false;
};

class TouchControllerTest : public ::testing::Test {
protected:
    Engine::SimulatedTouch& Fingers() { return Engine::Touch::Get().Simulated(); }
    ProbeTouchController& AddController() {
        auto& controller = world.CreateObject("Controller").AddComponent<ProbeTouchController>();
        world.Step();
        return controller;
    }
    Blocker& AddBlocker(bool active) {
        Engine::SceneObject& object = world.CreateObject("Blocker");
        object.SetActive(active);
        return object.AddComponent<Blocker>();
    }

    Engine::Testing::TestWorld world;
};

TEST_F(TouchControllerTest, WithoutMediatorsNothingIsBlocked) {
    ProbeTouchController& controller = AddController();
    EXPECT_FALSE(controller.Blocked());
}

TEST_F(TouchControllerTest, MediatorsPresentAtStartAreConsultedEvenWhenInactive) {
    Blocker& active = AddBlocker(true);
    Blocker& inactive = AddBlocker(false);
    ProbeTouchController& controller = AddController();
    Blocker& late = AddBlocker(true);
    world.Step();

    struct Case {
        bool active, inactive, late, expected;
    } cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {false, true, false, true},
        // Made after the controller started: never consulted.
        {false, false, true, false},
    };
    for (const Case& c : cases) {
        active.blocks = c.active;
        inactive.blocks = c.inactive;
        late.blocks = c.late;
        EXPECT_EQ(controller.Blocked(), c.expected)
            << "active " << c.active << ", inactive " << c.inactive << ", late " << c.late;
    }
}

TEST_F(TouchControllerTest, FollowsWhicheverFingerReportedLast) {
    ProbeTouchController& controller = AddController();

    Fingers().Down(0, {100.0f, 100.0f});
    world.Step();
    EXPECT_TRUE(controller.IsTouchDown());
    EXPECT_EQ(controller.BeginTouchPosition(), glm::vec2(100.0f, 100.0f));

    // A second finger sets the touch again from its own start.
    Fingers().Down(1, {500.0f, 600.0f});
    Fingers().Move(0, {120.0f, 100.0f});
    world.Step();
    EXPECT_EQ(controller.BeginTouchPosition(), glm::vec2(500.0f, 600.0f));
    // Both fingers were held this frame; the later one wrote last.
    EXPECT_EQ(controller.TouchPosition(), glm::vec2(500.0f, 600.0f));

    // The first finger to lift ends the touch, and the one still held no longer moves it.
    Fingers().Up(0);
    world.Step();
    EXPECT_FALSE(controller.IsTouchDown());
    Fingers().Move(1, {700.0f, 900.0f});
    world.Step();
    EXPECT_EQ(controller.TouchPosition(), glm::vec2(500.0f, 600.0f));

    // The next finger-down takes the touch up again.
    Fingers().Down(2, {50.0f, 60.0f});
    world.Step();
    EXPECT_TRUE(controller.IsTouchDown());
    EXPECT_EQ(controller.BeginTouchPosition(), glm::vec2(50.0f, 60.0f));
}

TEST_F(TouchControllerTest, ADisabledControllerHearsNoFinger) {
    ProbeTouchController& controller = AddController();
    controller.SetEnabled(false);
    Fingers().Down(0, {100.0f, 100.0f});
    world.Step();
    EXPECT_FALSE(controller.IsTouchDown());

    controller.SetEnabled(true);
    Fingers().Down(1, {200.0f, 200.0f});
    world.Step();
    EXPECT_TRUE(controller.IsTouchDown());
    EXPECT_EQ(controller.BeginTouchPosition(), glm::vec2(200.0f, 200.0f));
}

}  // namespace
}  // namespace Game::Interaction::Testing
