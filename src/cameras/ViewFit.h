#pragma once

#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Game::Cameras {

/// How far from its pivot a play view stands so that the structure fills the screen as much as its
/// design meant on every screen shape. A level's view is designed on a 9:16 portrait screen, where
/// the width usually binds; a taller phone needs the view farther back to keep the width in, and a
/// landscape screen lets it come closer until the height binds. The view looks along its own
/// forward axis at its pivot and moves only along that axis.
struct ViewFit {
    /// The screen shape the levels' views are designed for (width / height).
    static constexpr float ReferenceAspect = 9.0f / 16.0f;
    /// The nearest the view comes, as a share of the designed distance.
    static constexpr float MinShare = 0.55f;
    /// The farthest the view goes back, as a share of the designed distance.
    static constexpr float MaxShare = 2.5f;

    /// Where the view turns about, world.
    glm::vec3 pivot{0.0f};
    /// The view's rotation, world (it looks along its forward, +z).
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The designed distance from the pivot, world units (> 0).
    float designDistance = 10.0f;
    /// The camera's vertical field of view, degrees.
    float fieldOfView = 50.0f;

    /// The share of the screen the farthest of `points` reaches at `distance` on a screen of
    /// `aspect`: 1 at the screen's edge, measured from its centre along the width or the height,
    /// whichever is larger; a point behind the view counts as far outside.
    float Fill(std::span<const glm::vec3> points, float distance, float aspect) const;
    /// The distance at which `points` fill a screen of `aspect` as they fill the reference screen
    /// at the designed distance, held within [MinShare, MaxShare] of it; the designed distance when
    /// there are no points.
    float Distance(std::span<const glm::vec3> points, float aspect) const;
};

}  // namespace Game::Cameras
