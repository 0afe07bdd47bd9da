#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Game::Autoplay {

/// What the autoplayer keeps while it plays in the hint style: it presses the hint button, waits for
/// the answer, unscrews only the connector the hint shows (orbiting the way the arrow points while
/// that connector is out of reach) and lets the level come to rest before it asks again. Where a
/// loose part stands between the camera and the hinted connector, in a level whose parts can be
/// dragged, it drags that part aside (the hint's hand points at it) before it orbits. It never
/// throws a bomb and never picks a connector of its own.
struct HintStyle {
    /// Orbits in a row towards a hidden hinted connector before the hint is asked again.
    static constexpr std::int32_t OrbitsBeforeAskingAgain = 4;
    /// Drags of a part covering the hinted connector, per hint, before it orbits instead.
    static constexpr std::int32_t PartDragsPerHint = 3;
    /// Camera movement within one frame below which the view counts as still (m, and the cosine of
    /// half the turn), and the longest wait for it (frames).
    static constexpr float StillCameraMetres = 1e-3f;
    static constexpr float StillCameraDot = 1.0f - 1e-6f;
    static constexpr std::int32_t GlideFrames = 45;
    /// Longest wait for the level to come to rest before the hint is asked all the same (frames).
    static constexpr std::int32_t WatchFrames = 3 * 60;

    /// Hints shown so far, and connectors unscrewed on a hint.
    std::int32_t hintsShown = 0;
    std::int32_t hintedUnscrews = 0;
    /// Parts dragged off a hinted connector so far, and since the hint showed.
    std::int32_t hintedDrags = 0;
    std::int32_t partDrags = 0;
    /// Answers that found no winning move.
    std::int32_t noWinAnswers = 0;
    /// Orbits towards the hinted connector since the hint showed, and tilts of the view so far.
    std::int32_t orbits = 0;
    std::int32_t tilts = 0;
    /// Whether a hint showed at the last look (to count each hint once).
    bool showing = false;
    /// Whether the hint button was pressed and its answer not seen yet.
    bool asked = false;
    /// Frames watched in a row.
    std::int32_t watched = 0;
    /// The camera's pose at the last look: a finger is put on a connector only once the view has
    /// stopped gliding, as touches on the level are refused while the camera moves.
    glm::vec3 cameraAt{0.0f};
    glm::quat cameraTurn{1.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t glideFrames = 0;
};

}  // namespace Game::Autoplay
