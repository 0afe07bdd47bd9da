#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {

class Camera;
class Touch;

/// Which backend reported a finger.
enum class TouchSource : std::int32_t {
    Simulated = 0,       // tests, scripts and the autoplayer
    Mouse = 1,           // the left mouse button as one finger
    PinchEmulation = 2,  // the two fingers of the desktop pinch (mouse wheel, Ctrl + drag)
    TouchScreen = 3,     // a real touch screen
};

/// A half-line in world space, as a camera casts it through a screen point.
struct WorldRay {
    /// Where the ray starts (on the camera's near plane), world units.
    glm::vec3 origin{0.0f};
    /// Unit direction the ray points along.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

/// One finger on the screen, as the touch system reports it. Screen positions are in pixels with
/// the origin at the bottom-left corner and y pointing up. "Scaled" values are screen pixels
/// converted to a reference screen 1920 pixels tall (see Touch::ScalingFactor), so the same share
/// of the screen reads the same on every screen.
class Finger {
public:
    Finger() = default;
    /// A finger that touched down at `position`; the touch system fills in the rest frame by frame.
    Finger(std::int32_t index, glm::vec2 position, float scalingFactor);

    /// Small number that tells fingers apart while they are on the screen; reused after a lift.
    std::int32_t Index() const { return _index; }
    /// Where the finger first touched the screen, pixels.
    glm::vec2 StartScreenPosition() const { return _startScreenPosition; }
    /// Where the finger is in the current frame, pixels.
    glm::vec2 ScreenPosition() const { return _screenPosition; }
    /// Where the finger was in the previous frame (its touch-down point in its first frame), pixels.
    glm::vec2 LastScreenPosition() const { return _lastScreenPosition; }

    /// Movement since the previous frame, pixels.
    glm::vec2 ScreenDelta() const { return _screenPosition - _lastScreenPosition; }
    /// Movement since the previous frame, scaled pixels.
    glm::vec2 ScaledDelta() const { return ScreenDelta() * _scalingFactor; }
    /// Movement since the finger touched down, pixels.
    glm::vec2 SwipeScreenDelta() const { return _screenPosition - _startScreenPosition; }
    /// Movement since the finger touched down, scaled pixels.
    glm::vec2 SwipeScaledDelta() const { return SwipeScreenDelta() * _scalingFactor; }
    /// Scaled pixels per screen pixel in the current frame.
    float ScalingFactor() const { return _scalingFactor; }

    /// Real (unscaled) seconds since the finger touched down.
    float Age() const { return _age; }
    /// Whether the finger went down in the current frame.
    bool Down() const { return _down; }
    /// Whether the finger left the screen in the current frame.
    bool Up() const { return _up; }
    /// Whether the lift in the current frame counts as a tap (short and nearly still).
    bool Tap() const { return _tap; }
    /// Whether the finger has ever been farther from its start than the tap distance.
    bool Swiped() const { return _swiped; }
    /// The backend that reported the finger.
    TouchSource Source() const { return _source; }
    /// Whether the desktop pinch emulation made this finger up (no hand touched there).
    bool Emulated() const { return _source == TouchSource::PinchEmulation; }
    /// Whether the finger touched down while the screen was held by a full-screen overlay: only
    /// the UI sees it, the finger events and the gesture leave it out.
    bool Held() const { return _held; }

    /// The ray from `camera` (nullptr: the main camera) through the current screen position.
    WorldRay GetRay(const Camera* camera = nullptr) const;
    /// The ray from `camera` (nullptr: the main camera) through the start screen position.
    WorldRay GetStartRay(const Camera* camera = nullptr) const;

private:
    friend class Touch;

    std::int32_t _index = 0;
    glm::vec2 _startScreenPosition{0.0f};
    glm::vec2 _screenPosition{0.0f};
    glm::vec2 _lastScreenPosition{0.0f};
    float _scalingFactor = 1.0f;
    float _age = 0.0f;
    bool _down = false;
    bool _up = false;
    bool _tap = false;
    bool _swiped = false;
    bool _held = false;
    TouchSource _source = TouchSource::Simulated;
    std::int64_t _sourceId = 0;
};

}  // namespace Engine
