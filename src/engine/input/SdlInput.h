#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"

union SDL_Event;

namespace Engine {

class SdlPlatform;

/// The desktop and device input backends, fed with the SDL events the platform reads:
/// - the left mouse button and the cursor as one finger;
/// - a desktop pinch emulation: the mouse wheel, or Ctrl + left drag, puts two emulated fingers on
///   the screen side by side and moves them apart or together, so the gesture's pinch ratio zooms
///   like a two-finger pinch would;
/// - SDL multi-touch fingers;
/// - keyboard keys for `Input`.
/// Mouse coordinates (window points, origin top-left) and touch coordinates (0..1 of the window,
/// origin top-left) become screen pixels with the origin bottom-left.
class SdlInput : public WorldSystem {
public:
    /// Half the distance between the two emulated fingers when a pinch begins, pixels.
    static constexpr float PinchRadius = 150.0f;
    /// Factor by which one wheel notch away from the user spreads the emulated fingers
    /// (so the gesture reads as fingers moving apart: zoom in); a notch towards the user divides.
    static constexpr float WheelSpreadPerNotch = 1.1f;
    /// Real seconds without a wheel notch after which the wheel's emulated fingers lift.
    static constexpr float WheelIdleSeconds = 0.2f;
    /// Pixels of Ctrl + drag upwards that double the spread of the emulated fingers (downwards halves it).
    static constexpr float CtrlDragDoublingPixels = 200.0f;
    /// Runs just before the touch system, so a wheel pinch ends in the frame its idle time runs out.
    static constexpr std::int32_t Order = -110;

    explicit SdlInput(World& world);
    ~SdlInput() override;

    /// The SDL input backend of the current world, made on first use.
    static SdlInput& Get();

    /// Takes one event from the platform's event loop; events it has no use for are ignored.
    void HandleSdlEvent(const SDL_Event& event);
    /// Takes every event `platform` reads from now on, until this backend goes away.
    void Listen(SdlPlatform& platform);

    /// Uses these sizes instead of asking SDL about the event's window (tests, off-screen runs).
    /// `windowSize` is in the units of mouse coordinates, `pixelSize` in drawable pixels.
    void SetWindowMetrics(glm::vec2 windowSize, glm::vec2 pixelSize);

    /// Whether the wheel's emulated fingers are on the screen.
    bool WheelPinchActive() const { return _wheelActive; }
    /// Whether a Ctrl + drag pinch is under way.
    bool CtrlPinchActive() const { return _ctrlPinchActive; }
    /// The cursor in screen pixels (origin bottom-left), as last reported.
    glm::vec2 CursorPosition() const { return _cursor; }

    void BeginFrame() override;
    std::int32_t SystemOrder() const override { return Order; }

private:
    struct Metrics {
        glm::vec2 windowSize;
        glm::vec2 pixelSize;
    };
    struct TouchContact {
        std::int64_t touchId;
        std::int64_t fingerId;
        std::int64_t key;
    };

    Metrics MetricsFor(std::uint32_t windowId) const;
    glm::vec2 MouseToScreen(std::uint32_t windowId, int x, int y) const;
    void OnMouseButton(std::uint32_t windowId, int x, int y, bool down);
    void OnMouseMotion(std::uint32_t windowId, int x, int y);
    void OnWheel(std::uint32_t windowId, int x, int y, float notches);
    void OnTouchFinger(const SDL_Event& event);
    void OnKey(std::int32_t keycode, bool down);
    void ReleaseEverything();
    bool CtrlHeld() const;
    void PlacePinchPair(std::int64_t firstId, glm::vec2 pivot, float radius, bool down);

    World& _world;
    SdlPlatform* _platform = nullptr;
    bool _hasMetrics = false;
    Metrics _metrics{};
    glm::vec2 _cursor{0.0f};
    bool _mouseFingerDown = false;
    bool _leftCtrl = false;
    bool _rightCtrl = false;
    bool _ctrlPinchActive = false;
    glm::vec2 _ctrlPivot{0.0f};
    bool _wheelActive = false;
    bool _wheelNotchedThisFrame = false;
    float _wheelIdle = 0.0f;
    float _wheelRadius = PinchRadius;
    glm::vec2 _wheelPivot{0.0f};
    std::vector<TouchContact> _touches;
    std::int64_t _nextTouchKey = 1;
};

}  // namespace Engine
