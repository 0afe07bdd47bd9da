/*
 * Feeds hand-made SDL events to SdlInput and checks what Touch and Input report after the next
 * world step. Events are queued by HandleSdlEvent and take effect in the input phase of that step,
 * so each test follows the pattern of events, a step, then checks. A TouchRecorder lists the
 * raised touch events in order as text, and Take hands over the list and starts a new one. Mouse,
 * touch screen and the two emulated pinches all end up as fingers, with positions in pixels
 * measured from the bottom-left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchRecorder.h"
#include "engine/testing/TestWorld.h"

using Engine::Finger;
using Engine::Input;
using Engine::Key;
using Engine::SdlInput;
using Engine::Touch;
using Engine::TouchSource;
using Engine::Testing::TestWorld;
using Engine::Testing::TouchRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Synthetic SDL events as the platform would forward them; no window is involved, so window
// coordinates map one to one onto the 1080 x 1920 headless screen (y flipped).
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // Zeroes the whole event, so fields that are not set below hold no leftover values.
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    // SDL marks mouse events that it makes from touches with SDL_TOUCH_MOUSEID here; the default 0
    // stands for a real mouse.
    event.button.which = which;
    return event;
}

// Positions are in window points from the top-left, as SDL delivers them.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

SDL_Event Wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The cast drops the fraction, so half a notch has 0 here and its movement is found only in
    // preciseY.
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    // Only the direction flag changes and the amounts keep their sign, so the receiver has to turn
    // them round itself.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event KeyEvent(bool down, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Non-zero marks a key down that the keyboard repeats while the key is held.
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    return event;
}

// Touch positions run from 0 to 1 across the window and not in points. A device of
// SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse.
SDL_Event TouchFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event FocusLost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Window events share one type, and the kind of change is held in this second field.
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Gives 0 unless there are exactly two fingers, so a missing finger fails the comparison in the
// caller and never indexes past the list.
float Spread(const std::vector<Finger>& fingers) {
    return fingers.size() == 2 ? glm::distance(fingers[0].ScreenPosition(), fingers[1].ScreenPosition())
                               : 0.0f;
}

}  // namespace

// Follows one press from hovering to release. Recorded texts end in the finger's index, except for
// gestures, where the number counts the fingers taking part.
TEST(SdlMouse, TheLeftButtonIsOneFinger) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    sdl.HandleSdlEvent(MouseMotion(100, 100));
    world.Step();
    EXPECT_THAT(recorder.Take(), IsEmpty()) << "hovering is no touch";

    sdl.HandleSdlEvent(MouseButton(true, 270, 480));
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "update 0", "gesture 1"));
    const Finger& finger = touch.Fingers().at(0);
    EXPECT_EQ(finger.Source(), TouchSource::Mouse);
    // The screen is 1920 high, so 480 from the top is 1920 - 480 = 1440 from the bottom.
    ExpectVec(finger.StartScreenPosition(), {270, 1440}, "origin moved to the bottom-left");

    sdl.HandleSdlEvent(MouseMotion(300, 400));
    sdl.HandleSdlEvent(MouseButton(true, 300, 400, SDL_BUTTON_RIGHT));
    // Had this motion been counted, the delta below would be taken to (500, 500) and not to (300,
    // 400).
    sdl.HandleSdlEvent(MouseMotion(500, 500, SDL_TOUCH_MOUSEID));
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("update 0", "gesture 1"))
        << "other buttons and mouse events made from touches are ignored";
    // From (270, 480) to (300, 400) is 30 to the right and 80 up once y is flipped.
    ExpectVec(touch.Fingers().at(0).ScreenDelta(), {30, 80}, "y grows upwards");

    sdl.HandleSdlEvent(MouseButton(false, 310, 400));
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("up 0"));
    // The release carries a position of its own, 10 to the right of the last motion, and that is
    // the one kept: y is 1920 - 400 = 1520.
    ExpectVec(touch.LiftedFingers().at(0).ScreenPosition(), {310, 1520}, "lifted where the button went up");
}

TEST(SdlMouse, WindowPointsBecomeDrawablePixels) {
    // A high-density window: 540 x 960 points drawn with 1080 x 1920 pixels.
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    // Two pixels for each point. The mouse at (270, 480) points becomes (540, 960) pixels, and
    // flipping 960 in 1920 gives 960 again.
    sdl.SetWindowMetrics({540, 960}, {1080, 1920});
    sdl.HandleSdlEvent(MouseButton(true, 270, 480));
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 5, 0.25f, 0.75f));
    world.Step();
    const auto& fingers = Touch::Get().Fingers();
    ASSERT_EQ(fingers.size(), 2u);
    ExpectVec(fingers[0].ScreenPosition(), {540, 960}, "mouse");
    // The touch is scaled straight to pixels without the point size: 0.25 * 1080 = 270, and 0.75
    // from the top leaves 0.25 * 1920 = 480 from the bottom.
    ExpectVec(fingers[1].ScreenPosition(), {270, 480}, "touch, normalised to the window");
}

// Each notch multiplies the spread by 1.1, so n notches give 1.1 to the power n; two give 1.21 and
// a half gives the square root. The ratio is the old spread over the new, so fingers moving apart
// give a value below 1.
TEST(SdlPinchEmulation, TheWheelPinchesTwoEmulatedFingersAroundTheCursor) {
    struct Case {
        const char* name;
        std::vector<float> notches;  // wheel notches before one frame
        bool flipped;
        float ratio;  // pinch ratio of the frame's gesture
    } cases[] = {
        {"one notch away from the user spreads the fingers", {1.0f}, false, 1.0f / 1.1f},
        {"two notches in one frame", {1.0f, 1.0f}, false, 1.0f / 1.21f},
        {"a notch towards the user closes them", {-1.0f}, false, 1.1f},
        {"a flipped wheel reads the other way", {1.0f}, true, 1.1f},
        {"half a notch of a precise wheel", {0.5f}, false, 1.0f / std::sqrt(1.1f)},
    };
    for (const Case& c : cases) {
        // A pinch lasts beyond the frame that started it, so every row starts in a new world.
        TestWorld world;
        SdlInput& sdl = SdlInput::Get();
        Touch& touch = Touch::Get();
        TouchRecorder recorder(touch);
        // All notches of a row arrive before the single step, so they have to add up within one
        // frame.
        for (float notch : c.notches)
            sdl.HandleSdlEvent(Wheel(notch, 540, 960, c.flipped));
        world.Step();
        EXPECT_THAT(recorder.Take(), ElementsAre("gesture 2")) << c.name << ": no per-finger events";
        // The pinch reports its ratio already in its first frame, so the first notch is not lost
        // as a mere start.
        EXPECT_NEAR(recorder.lastPinchRatio, c.ratio, 1e-4f) << c.name;
        ASSERT_EQ(touch.Fingers().size(), 2u) << c.name;
        EXPECT_TRUE(touch.Fingers()[0].Emulated());
        ExpectVec(Touch::ScreenCenter(touch.Fingers()), {540, 960}, "centred on the cursor");
    }
}

TEST(SdlPinchEmulation, TheWheelFingersLiftOnceTheWheelRests) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    sdl.HandleSdlEvent(Wheel(1.0f, 540, 960));
    world.Step();
    const float firstSpread = Spread(touch.Fingers());
    // Shorter than the idle time, so the pinch is still open when the next notch arrives.
    world.StepSeconds(0.1f);
    // The cursor is elsewhere by now, which must not move the centre of a pinch that is under way.
    sdl.HandleSdlEvent(Wheel(1.0f, 700, 300));
    world.Step();
    EXPECT_EQ(touch.Fingers().size(), 2u) << "a notch within the idle time continues the same pinch";
    EXPECT_NEAR(Spread(touch.Fingers()), firstSpread * 1.1f, 1e-2f);
    ExpectVec(Touch::ScreenCenter(touch.Fingers()), {540, 960}, "the pinch stays where it began");
    EXPECT_NEAR(recorder.lastPinchRatio, 1.0f / 1.1f, 1e-4f);

    // The idle time counts from the latest notch. Measured from the first one it would already
    // have run out here, as 0.1 - 0.05 is 0.05 seconds too much.
    world.StepSeconds(SdlInput::WheelIdleSeconds - 0.05f);
    EXPECT_TRUE(sdl.WheelPinchActive());
    world.StepSeconds(0.1f);
    EXPECT_FALSE(sdl.WheelPinchActive());
    EXPECT_TRUE(touch.Fingers().empty());
    const auto events = recorder.Take();
    // Equal counts mean that nothing but two-finger gestures was recorded. The cast only matches
    // the signed type that std::count returns.
    EXPECT_EQ(std::count(events.begin(), events.end(), "gesture 2"), static_cast<long>(events.size()))
        << "the emulated lift raises no up or tap";
}

TEST(SdlPinchEmulation, CtrlDragPinchesInsteadOfTouching) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    // Ctrl has to go down before the button, as the events of a frame are applied in their order
    // and the press decides between a pinch and a finger.
    sdl.HandleSdlEvent(KeyEvent(true, SDLK_LCTRL));
    sdl.HandleSdlEvent(MouseButton(true, 540, 960));
    world.Step();
    EXPECT_TRUE(Input::CtrlHeld());
    EXPECT_TRUE(sdl.CtrlPinchActive());
    ASSERT_EQ(touch.Fingers().size(), 2u);
    // The fingers lie one radius to either side of the centre, so they start two radii apart.
    EXPECT_NEAR(Spread(touch.Fingers()), 2.0f * SdlInput::PinchRadius, 1e-3f);

    // Dragging up by the doubling distance (SDL's y grows downwards) doubles the spread.
    sdl.HandleSdlEvent(MouseMotion(540, 960 - static_cast<int>(SdlInput::CtrlDragDoublingPixels)));
    world.Step();
    EXPECT_NEAR(recorder.lastPinchRatio, 0.5f, 1e-4f) << "fingers apart: zoom in";
    // The drag is measured from where the button went down. One doubling distance below that point
    // gives half the first spread, so the step from double to half reports 2 / 0.5 = 4.
    sdl.HandleSdlEvent(MouseMotion(540, 960 + static_cast<int>(SdlInput::CtrlDragDoublingPixels)));
    world.Step();
    EXPECT_NEAR(recorder.lastPinchRatio, 4.0f, 1e-3f) << "from double to half the spread";

    // Releasing Ctrl mid-drag keeps the pinch until the button goes up.
    sdl.HandleSdlEvent(KeyEvent(false, SDLK_LCTRL));
    sdl.HandleSdlEvent(MouseButton(false, 540, 960));
    world.Step();
    EXPECT_TRUE(touch.Fingers().empty());
    // One gesture for each of the three steps with the button down, and none for the step in which
    // it went up.
    EXPECT_THAT(recorder.Take(), ElementsAre("gesture 2", "gesture 2", "gesture 2"))
        << "no mouse finger at all";

    sdl.HandleSdlEvent(MouseButton(true, 540, 960));
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "update 0", "gesture 1"))
        << "without Ctrl: a finger again";
}

TEST(SdlTouchScreen, EachTouchFingerIsAFinger) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    // SDL's ids are arbitrary numbers. The fingers get small indices of their own in the order in
    // which they touch, so 900 becomes 0 and 901 becomes 1.
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 900, 0.25f, 0.75f));
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 901, 0.75f, 0.25f));
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    world.Step();
    // All downs come first, then the updates, then a single gesture for the frame.
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "down 1", "update 0", "update 1", "gesture 2"))
        << "touches made up from the mouse are ignored";
    ExpectVec(touch.FindFinger(0)->ScreenPosition(), {270, 480}, "first");
    ExpectVec(touch.FindFinger(1)->ScreenPosition(), {810, 1440}, "second");

    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERMOTION, 900, 0.30f, 0.75f));
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERUP, 901, 0.75f, 0.20f));
    // Follows the lift within the same frame, so it must neither move the lifted finger nor start
    // another.
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERMOTION, 901, 0.10f, 0.10f));
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("update 0", "up 1", "gesture 1")) << "a lifted id moves nothing";
    // 0.30 - 0.25 is 0.05 of the width, and 0.05 * 1080 = 54 pixels.
    ExpectVec(touch.FindFinger(0)->ScreenDelta(), {54, 0}, "moved");
    // The lift at 0.20 from the top is 0.80 * 1920 = 1536 from the bottom.
    ExpectVec(touch.LiftedFingers().at(0).ScreenPosition(), {810, 1536}, "lifted at its last position");

    // The device reuses the id for a new touch: a new finger.
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 901, 0.5f, 0.5f));
    world.Step();
    // Index 1 is free again and is given to the new finger, while finger 0 goes on without another
    // down.
    EXPECT_THAT(recorder.Take(), ElementsAre("down 1", "update 0", "update 1", "gesture 2"));
    ExpectVec(touch.FindFinger(1)->StartScreenPosition(), {540, 960}, "fresh start");
}

// GetKey tells whether a key is held, while GetKeyDown and GetKeyUp are true only in the frame of
// the change.
TEST(SdlKeyboard, KeysAreHeldAndPressedPerFrame) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();

    sdl.HandleSdlEvent(KeyEvent(true, SDLK_a));
    EXPECT_FALSE(Input::GetKey(Key::A)) << "applied in the next input phase";
    world.Step();
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_TRUE(Input::GetKeyDown(Key::A));

    sdl.HandleSdlEvent(KeyEvent(true, SDLK_a, 1));
    world.Step();
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetKeyDown(Key::A)) << "key repeat is no new press";

    sdl.HandleSdlEvent(KeyEvent(false, SDLK_a));
    world.Step();
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_TRUE(Input::GetKeyUp(Key::A));

    // A press and release between two frames is still seen as a press in the next one.
    sdl.HandleSdlEvent(KeyEvent(true, SDLK_ESCAPE));
    sdl.HandleSdlEvent(KeyEvent(false, SDLK_ESCAPE));
    // Both changes fall into one frame, so down and up are reported together although the key is
    // not held at its end. The step after that clears them.
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));

    struct Case {
        SDL_Keycode sdl;
        Key key;
    } keys[] = {{SDLK_z, Key::Z},         {SDLK_7, Key::Digit7},  {SDLK_F5, Key::F5},
                {SDLK_SPACE, Key::Space}, {SDLK_LEFT, Key::Left}, {SDLK_RCTRL, Key::RightCtrl}};
    // The keys are never released, which does no harm because each row presses a different one.
    for (const Case& c : keys) {
        sdl.HandleSdlEvent(KeyEvent(true, c.sdl));
        world.Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    }
}

TEST(SdlInputFocus, LosingTheWindowFocusLiftsEverything) {
    TestWorld world;
    SdlInput& sdl = SdlInput::Get();
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    // Ctrl is let go before the button goes down, so the mouse makes a finger of its own and not a
    // pinch.
    sdl.HandleSdlEvent(KeyEvent(true, SDLK_LCTRL));
    sdl.HandleSdlEvent(Wheel(1.0f, 540, 960));
    sdl.HandleSdlEvent(KeyEvent(false, SDLK_LCTRL));
    sdl.HandleSdlEvent(MouseButton(true, 100, 100));
    sdl.HandleSdlEvent(TouchFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    sdl.HandleSdlEvent(KeyEvent(true, SDLK_w));
    world.Step();
    // Two fingers from the wheel, one from the mouse and one from the touch screen.
    ASSERT_EQ(touch.Fingers().size(), 4u);
    // Drops the events of the first step, so that the list below holds only what the loss of focus
    // causes.
    recorder.Take();

    sdl.HandleSdlEvent(FocusLost());
    world.Step();
    EXPECT_TRUE(touch.Fingers().empty());
    EXPECT_FALSE(sdl.WheelPinchActive());
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    // The wheel's fingers hold the indices 0 and 1 and lift silently. The mouse and the touch are
    // 2 and 3, and each ends with an up and a tap.
    EXPECT_THAT(recorder.Take(), ElementsAre("up 2", "tap 2", "up 3", "tap 3"));

    // The button-up that arrives later belongs to no finger.
    sdl.HandleSdlEvent(MouseButton(false, 100, 100));
    world.Step();
    EXPECT_THAT(recorder.Take(), IsEmpty());
}
