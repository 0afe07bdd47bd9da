#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/Finger.h"

namespace Engine {

class SimulatedTouch;

/// The touch-gesture system: it turns what the backends report (simulated fingers, the mouse, the
/// desktop pinch emulation, a touch screen) into `Finger` records and raises the finger events
/// once per frame, in the input phase before the physics steps.
///
/// Order within a frame: OnFingerDown for each finger that touched down (in report order), then
/// OnFingerUpdate for every finger on the screen, then OnFingerUp (and OnFingerTap right after it
/// when the lift is a tap) for each finger that left, then OnGesture with the fingers on the
/// screen when there is at least one. Fingers made by the pinch emulation take part in Fingers(),
/// the gesture and the helpers but raise no per-finger event: nothing was touched where they are,
/// so they must not grab, tap or press anything.
///
/// Reports made between two frames are applied in the next frame's input phase, in the order made.
/// A down or move whose position is not finite is dropped: the finger stays where it was (or does
/// not go down).
class Touch : public WorldSystem {
public:
    /// Scaled pixels are pixels of a screen this many pixels tall.
    static constexpr float ReferenceScreenHeight = 1920.0f;
    /// Longest press that still counts as a tap, real seconds.
    static constexpr float DefaultTapSeconds = 0.25f;
    /// Farthest a finger may stray from its start and still tap, scaled pixels.
    static constexpr float DefaultTapScaledDistance = 30.0f;
    /// The input phase runs before the other systems of the frame.
    static constexpr std::int32_t Order = -100;

    explicit Touch(World& world);
    ~Touch() override;

    /// The touch system of the current world, made on first use.
    static Touch& Get();

    /// A finger touched the screen.
    Event<const Finger&> OnFingerDown;
    /// Every frame while a finger is on the screen (its touch-down frame included, its lift frame not).
    Event<const Finger&> OnFingerUpdate;
    /// A finger left the screen.
    Event<const Finger&> OnFingerUp;
    /// A finger left the screen within the tap time and distance of its touch-down.
    Event<const Finger&> OnFingerTap;
    /// Once per frame while fingers are on the screen, with all of them.
    Event<const std::vector<Finger>&> OnGesture;

    /// The fingers on the screen now, in the order they touched down.
    const std::vector<Finger>& Fingers() const { return _fingers; }
    /// The fingers that left the screen in the current frame.
    const std::vector<Finger>& LiftedFingers() const { return _lifted; }
    /// The finger on the screen with this index, or nullptr.
    const Finger* FindFinger(std::int32_t index) const;

    /// While set, fingers that touch down are held for the UI (Finger::Held): a full-screen
    /// overlay such as an advertisement owns the screen and nothing under it is touched. Fingers
    /// already down carry on as before.
    void SetScreenHeld(bool held) { _screenHeld = held; }
    bool ScreenHeld() const { return _screenHeld; }

    /// Previous spread of the fingers about their centre divided by the current spread (the spread
    /// is the mean distance from the centre): above 1 when they close in, below 1 when they move
    /// apart, and 1 when it cannot be computed (fewer than two fingers, or a zero spread).
    static float PinchRatio(std::span<const Finger> fingers);
    /// Mean current screen position, pixels ((0, 0) for no fingers).
    static glm::vec2 ScreenCenter(std::span<const Finger> fingers);
    /// Mean screen position in the previous frame, pixels ((0, 0) for no fingers).
    static glm::vec2 LastScreenCenter(std::span<const Finger> fingers);
    /// Mean turn of the fingers about their centre since the previous frame, degrees,
    /// counter-clockwise positive; 0 when it cannot be computed.
    static float TwistDegrees(std::span<const Finger> fingers);
    /// Mean movement since the previous frame, scaled pixels.
    static glm::vec2 ScaledDelta(std::span<const Finger> fingers);

    /// Scaled pixels per screen pixel this frame: ReferenceScreenHeight / the screen height.
    float ScalingFactor() const { return _scalingFactor; }

    /// Longest press that counts as a tap, real seconds.
    float TapSeconds() const { return _tapSeconds; }
    void SetTapSeconds(float seconds) { _tapSeconds = seconds; }
    /// Farthest a tapping finger may stray from its start, scaled pixels.
    float TapScaledDistance() const { return _tapScaledDistance; }
    void SetTapScaledDistance(float distance) { _tapScaledDistance = distance; }

    /// Casts a ray from a camera (nullptr: the main camera) through a screen point in pixels.
    using ScreenRayFunction = std::function<WorldRay(const Camera* camera, glm::vec2 screenPosition)>;
    /// Replaces how screen points become world rays (the camera's screen-point ray by default).
    void SetScreenRayFunction(ScreenRayFunction function) { _screenRay = std::move(function); }
    /// The ray from `camera` (nullptr: the main camera) through `screenPosition`, pixels.
    WorldRay ScreenRay(const Camera* camera, glm::vec2 screenPosition) const;

    /// The backend that tests, scripts and the autoplayer drive.
    SimulatedTouch& Simulated() { return *_simulated; }

    /// Screens a reported position may lie beyond the screen's edges (a drag that leaves the window
    /// goes on a while); anything further is clamped to that, so no finger carries a coordinate
    /// that would overflow the camera's arithmetic (3.4e38 from a script).
    static constexpr float MaxScreensBeyond = 2.0f;
    /// `position` clamped to the screen and MaxScreensBeyond screens around it; a value that is not
    /// finite is kept, for the input phase to drop the report.
    static glm::vec2 ClampToScreen(glm::vec2 position);

    // Backend reports, applied in the next input phase. A source names its own contacts by `id`.
    // Positions are clamped (ClampToScreen) as they are reported.
    /// A contact touched the screen at `position` (pixels). A contact already down only moves.
    /// `preferredIndex` asks for that finger index when it is free.
    void ReportDown(TouchSource source, std::int64_t id, glm::vec2 position,
                    std::int32_t preferredIndex = -1);
    /// A contact moved to `position` (pixels); ignored for a contact that is not down.
    void ReportMove(TouchSource source, std::int64_t id, glm::vec2 position);
    /// A contact left the screen; ignored for a contact that is not down.
    void ReportUp(TouchSource source, std::int64_t id);
    /// Every contact of `source` that is down or about to go down leaves the screen.
    void ReportAllUp(TouchSource source);

    void BeginFrame() override;
    std::int32_t SystemOrder() const override { return Order; }

private:
    enum class Phase : std::int32_t { Down = 0, Move = 1, Up = 2, AllUp = 3 };
    struct Report {
        Phase phase;
        TouchSource source;
        std::int64_t id;
        glm::vec2 position;
        std::int32_t preferredIndex;
    };

    void UpdateScalingFactor();
    static void LogListenerError(const std::exception& error);
    void Apply(const Report& report);
    Finger* FindContact(TouchSource source, std::int64_t id);
    std::int32_t FreeIndex(std::int32_t preferred) const;
    void Track(Finger& finger, glm::vec2 position);
    void Lift(std::size_t fingerPosition);
    const Finger* FindThisFrame(std::int32_t index) const;

    std::vector<Finger> _fingers;
    std::vector<Finger> _lifted;
    std::vector<Finger> _gestureFingers;
    bool _screenHeld = false;
    std::vector<Report> _reports;
    std::vector<Report> _applying;
    std::vector<std::int32_t> _downIndices;
    std::unique_ptr<SimulatedTouch> _simulated;
    ScreenRayFunction _screenRay;
    float _scalingFactor = 1.0f;
    float _tapSeconds = DefaultTapSeconds;
    float _tapScaledDistance = DefaultTapScaledDistance;
};

}  // namespace Engine
