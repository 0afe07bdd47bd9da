/*
 * Translates SDL events into finger reports for Touch and key changes for Input. After Listen,
 * HandleSdlEvent receives each event and passes it to a handler by type. The left button acts as
 * one finger, or with Ctrl as a pair mirrored about a pivot; the wheel opens a second such pair,
 * which BeginFrame lifts once the wheel has rested. Positions are first converted to pixels with y
 * pointing up. The active flags record which contacts are down, so each down report gets its
 * matching up, and losing the focus ends them all at once.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/platform/SdlPlatform.h"

namespace Engine {
namespace {

// Contact ids of the emulated fingers: the wheel pair and the Ctrl + drag pair.
constexpr std::int64_t WheelPairId = 0;
// A pair uses its id and the next one, so the wheel takes 0 and 1 and this pair 2 and 3; both can
// be open together.
constexpr std::int64_t CtrlPairId = 2;
constexpr std::int64_t MouseFingerId = 0;

// Letters, digits and F1 to F12 are mapped by offset, so these runs in Key must keep SDL's order
// without gaps: SDLK_c is SDLK_a + 2 and gives Key::A + 2, which is Key::C.
Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<std::int32_t>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<std::int32_t>(Key::Digit0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<std::int32_t>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        // Shares Key::Return with the main key, so letting go of either one reports the key as up
        // even while the other is held.
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

}  // namespace

SdlInput::SdlInput(World& world) : _world(world) {
    _touches.reserve(10);
}

SdlInput::~SdlInput() {
    // The subscription refers to this object, so it has to end before the object does.
    if (_platform)
        _platform->SdlEvents.RemoveOwner(this);
}

void SdlInput::Listen(SdlPlatform& platform) {
    // Dropping the earlier subscription first keeps events from arriving twice when Listen is
    // called again.
    if (_platform)
        _platform->SdlEvents.RemoveOwner(this);
    _platform = &platform;
    platform.SdlEvents.Add(this, &SdlInput::HandleSdlEvent);
}

SdlInput& SdlInput::Get() {
    return World::Current().GetSystem<SdlInput>();
}

void SdlInput::SetWindowMetrics(glm::vec2 windowSize, glm::vec2 pixelSize) {
    _hasMetrics = true;
    _metrics = {windowSize, pixelSize};
}

// Sizes set through SetWindowMetrics win over the real window, and the window wins over the
// platform's screen.
SdlInput::Metrics SdlInput::MetricsFor(std::uint32_t windowId) const {
    if (_hasMetrics)
        return _metrics;
    if (windowId != 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
            int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
            SDL_GetWindowSize(window, &width, &height);
            SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
            // A window that reports a zero size is passed over in favour of the fallback below.
            if (width > 0 && height > 0 && pixelWidth > 0 && pixelHeight > 0) {
                return {glm::vec2(width, height), glm::vec2(pixelWidth, pixelHeight)};
            }
        }
    }
    // No window to ask (synthetic events, headless runs): the platform's screen, one point per pixel.
    glm::vec2 size(1080.0f, 1920.0f);
    if (Application::HasCurrent()) {
        const Platform& platform = Application::Current().GetPlatform();
        size = glm::vec2(platform.Width(), platform.Height());
    }
    return {size, size};
}

// Flips y in window points and only then scales to pixels. With a 540 x 960 window drawn at 1080 x
// 1920 pixels, the point (100, 60) becomes (200, 1800).
glm::vec2 SdlInput::MouseToScreen(std::uint32_t windowId, int x, int y) const {
    Metrics metrics = MetricsFor(windowId);
    // A window or platform that reports no size yet (minimised, not shown) reads one point per pixel.
    if (metrics.windowSize.x <= 0.0f || metrics.windowSize.y <= 0.0f)
        metrics.windowSize = metrics.pixelSize = glm::vec2(1080.0f, 1920.0f);
    const glm::vec2 scale = metrics.pixelSize / metrics.windowSize;
    return {static_cast<float>(x) * scale.x, (metrics.windowSize.y - static_cast<float>(y)) * scale.y};
}

void SdlInput::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events made from their fingers; those come as fingers.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            OnMouseButton(event.button.windowID, event.button.x, event.button.y,
                          event.type == SDL_MOUSEBUTTONDOWN);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return;
            OnMouseMotion(event.motion.windowID, event.motion.x, event.motion.y);
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                return;
            // The precise value keeps fractions of a notch; the whole count serves when it is
            // zero.
            float notches =
                event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            OnWheel(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY, notches);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnTouchFinger(event);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat != 0)
                return;
            OnKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
            return;
        case SDL_WINDOWEVENT:
            // Lifts and key releases that happen outside the window never arrive; end them now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseEverything();
            return;
        default:
            return;
    }
}

// Ctrl is looked at only on the press, so pressing or releasing it during a drag doesn't switch
// between one finger and a pinch.
void SdlInput::OnMouseButton(std::uint32_t windowId, int x, int y, bool down) {
    _cursor = MouseToScreen(windowId, x, y);
    Touch& touch = _world.GetSystem<Touch>();
    if (down) {
        // A second press without a release in between would put down a contact that is already
        // there.
        if (_mouseFingerDown || _ctrlPinchActive)
            return;
        if (CtrlHeld()) {
            _ctrlPinchActive = true;
            _ctrlPivot = _cursor;
            PlacePinchPair(CtrlPairId, _ctrlPivot, PinchRadius, true);
        } else {
            _mouseFingerDown = true;
            touch.ReportDown(TouchSource::Mouse, MouseFingerId, _cursor);
        }
        return;
    }
    if (_ctrlPinchActive) {
        _ctrlPinchActive = false;
        touch.ReportUp(TouchSource::PinchEmulation, CtrlPairId);
        touch.ReportUp(TouchSource::PinchEmulation, CtrlPairId + 1);
    } else if (_mouseFingerDown) {
        _mouseFingerDown = false;
        // Moves the finger to the release point first, so the lift happens there even if no motion
        // event came before it.
        touch.ReportMove(TouchSource::Mouse, MouseFingerId, _cursor);
        touch.ReportUp(TouchSource::Mouse, MouseFingerId);
    }
}

bool SdlInput::CtrlHeld() const {
    // The flags kept from key events come first, so Ctrl works for events handled without SDL
    // video running.
    if (_leftCtrl || _rightCtrl)
        return true;
    // Ctrl pressed while another window had the focus sends no key event here; SDL still knows.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && (SDL_GetModState() & KMOD_CTRL) != 0;
}

void SdlInput::OnMouseMotion(std::uint32_t windowId, int x, int y) {
    _cursor = MouseToScreen(windowId, x, y);
    if (_ctrlPinchActive) {
        // The radius follows the height above the pivot, not the single steps: it doubles for
        // every CtrlDragDoublingPixels upwards and halves for the same distance downwards, so it
        // stays positive. At the pivot's height the factor is 1, which matches the radius the pair
        // was put down with. Sideways movement changes nothing.
        const float radius = PinchRadius * std::exp2((_cursor.y - _ctrlPivot.y) / CtrlDragDoublingPixels);
        PlacePinchPair(CtrlPairId, _ctrlPivot, radius, false);
    } else if (_mouseFingerDown) {
        _world.GetSystem<Touch>().ReportMove(TouchSource::Mouse, MouseFingerId, _cursor);
    }
}

void SdlInput::OnWheel(std::uint32_t windowId, int x, int y, float notches) {
    if (notches == 0.0f)
        return;
    _cursor = MouseToScreen(windowId, x, y);
    // The first notch fixes the pivot for the whole run of notches; moving the cursor meanwhile
    // doesn't shift the pair. The fingers go down at the base radius before the spread below, so
    // this notch too shows as movement.
    if (!_wheelActive) {
        _wheelActive = true;
        _wheelPivot = _cursor;
        _wheelRadius = PinchRadius;
        PlacePinchPair(WheelPairId, _wheelPivot, _wheelRadius, true);
    }
    // Spreading by a factor makes notches reversible: one up and one down multiply and divide by
    // the same number and return to the starting radius.
    _wheelRadius *= std::pow(WheelSpreadPerNotch, notches);
    PlacePinchPair(WheelPairId, _wheelPivot, _wheelRadius, false);
    _wheelIdle = 0.0f;
    _wheelNotchedThisFrame = true;
}

// The fingers sit level, left and right of the pivot, so their midpoint never leaves it: pivot
// (500, 800) with radius 100 gives (400, 800) and (600, 800). A pair needs one call with `down`
// set before it is moved.
void SdlInput::PlacePinchPair(std::int64_t firstId, glm::vec2 pivot, float radius, bool down) {
    Touch& touch = _world.GetSystem<Touch>();
    const glm::vec2 offset(radius, 0.0f);
    if (down) {
        touch.ReportDown(TouchSource::PinchEmulation, firstId, pivot - offset);
        touch.ReportDown(TouchSource::PinchEmulation, firstId + 1, pivot + offset);
    } else {
        touch.ReportMove(TouchSource::PinchEmulation, firstId, pivot - offset);
        touch.ReportMove(TouchSource::PinchEmulation, firstId + 1, pivot + offset);
    }
}

void SdlInput::OnTouchFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // Fingers SDL makes up from the mouse would double the mouse finger.
    if (finger.touchId == SDL_MOUSE_TOUCHID)
        return;
    const Metrics metrics = MetricsFor(finger.windowID);
    // SDL gives touch positions as fractions of the window with y pointing down: (0.5, 0.25) on
    // 1080 x 1920 pixels becomes (540, 1440).
    const glm::vec2 position(finger.x * metrics.pixelSize.x, (1.0f - finger.y) * metrics.pixelSize.y);
    Touch& touch = _world.GetSystem<Touch>();

    // A finger id is matched together with its touch device, since two devices may use the same
    // id.
    auto found = std::find_if(_touches.begin(), _touches.end(), [&](const TouchContact& contact) {
        return contact.touchId == finger.touchId && contact.fingerId == finger.fingerId;
    });
    if (event.type == SDL_FINGERDOWN) {
        if (found == _touches.end()) {
            // Keys come from a running counter, so a finger id that SDL uses again after a lift
            // gets a new key.
            _touches.push_back({finger.touchId, finger.fingerId, _nextTouchKey++});
            found = _touches.end() - 1;
        }
        touch.ReportDown(TouchSource::TouchScreen, found->key, position);
        return;
    }
    // Contacts without a recorded touch-down are ignored, such as a finger that stayed on the
    // glass while ReleaseEverything cleared the list.
    if (found == _touches.end())
        return;
    // A lift also carries a position, so it is reported as a move before the up.
    touch.ReportMove(TouchSource::TouchScreen, found->key, position);
    if (event.type == SDL_FINGERUP) {
        touch.ReportUp(TouchSource::TouchScreen, found->key);
        _touches.erase(found);
    }
}

void SdlInput::OnKey(std::int32_t keycode, bool down) {
    // Ctrl is tracked here as well because Input applies changes only at its next BeginFrame,
    // while a click may follow in the same batch of events.
    if (keycode == SDLK_LCTRL)
        _leftCtrl = down;
    if (keycode == SDLK_RCTRL)
        _rightCtrl = down;
    const Key key = KeyFromSdl(keycode);
    if (key != Key::None)
        _world.GetSystem<Input>().ReportKey(key, down);
}

void SdlInput::ReleaseEverything() {
    Touch& touch = _world.GetSystem<Touch>();
    touch.ReportAllUp(TouchSource::Mouse);
    touch.ReportAllUp(TouchSource::PinchEmulation);
    touch.ReportAllUp(TouchSource::TouchScreen);
    // Forgetting the contacts along with the flags makes later motion and lift events for them do
    // nothing.
    _touches.clear();
    _mouseFingerDown = false;
    _ctrlPinchActive = false;
    _wheelActive = false;
    _leftCtrl = false;
    _rightCtrl = false;
    _world.GetSystem<Input>().ReportAllKeysUp();
}

void SdlInput::BeginFrame() {
    if (!_wheelActive)
        return;
    if (_wheelNotchedThisFrame) {
        // The notch arrived just before this frame; its idle time starts counting next frame.
        _wheelNotchedThisFrame = false;
        return;
    }
    // Counted in unscaled time, so the pair's lift doesn't depend on the speed of the game clock.
    _wheelIdle += Time::UnscaledDeltaTime();
    // The small tolerance keeps rounding in the summed frame times from delaying the lift by a
    // frame.
    if (_wheelIdle + 1e-5f >= WheelIdleSeconds) {
        _wheelActive = false;
        Touch& touch = _world.GetSystem<Touch>();
        touch.ReportUp(TouchSource::PinchEmulation, WheelPairId);
        touch.ReportUp(TouchSource::PinchEmulation, WheelPairId + 1);
    }
}

}  // namespace Engine
