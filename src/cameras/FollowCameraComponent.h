#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Cameras {

/// Frames two actors for a scenario's close-up: while enabled it places its object at `camHeight`
/// above the world origin and `camDist` to the side of the line from `actorA` to `actorB`, and
/// points it at the point `TargetLookAlpha` of the way along that line.
///
/// The position is measured from the world origin: it depends on the direction between the actors,
/// not on where they are, so actors moving together only turn the view.
class FollowCameraComponent : public Engine::Component {
public:
    /// Where the camera looks at construction, 0 (actorA) to 1 (actorB).
    static constexpr float DefaultTargetLookAlpha = 0.12f;
    /// Default height of the camera position, world units.
    static constexpr float DefaultCamHeight = 14.0f;
    /// Default sideways distance of the camera position, world units.
    static constexpr float DefaultCamDist = 14.0f;
    /// Lengths at or below this count as zero when normalising, world units.
    static constexpr float ZeroLength = 0.00001f;

    /// The first actor.
    Engine::Ref<Engine::Transform> actorA;
    /// The second actor.
    Engine::Ref<Engine::Transform> actorB;

    /// Where on the line from actorA (0) to actorB (1) the camera looks; clamped to 0..1 when used.
    float TargetLookAlpha() const { return _targetLookAlpha; }
    void SetTargetLookAlpha(float alpha) { _targetLookAlpha = alpha; }
    /// Whether the component moves its object (false at construction; scenarios switch it on).
    bool IsEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool enabled) { _isEnabled = enabled; }
    /// Height of the camera position, world units.
    float CamHeight() const { return camHeight; }
    /// Sideways distance of the camera position, world units.
    float CamDist() const { return camDist; }

    static void Describe(Engine::FieldList<FollowCameraComponent>& fields);

protected:
    /// Places and aims the object.
    void Update() override;

private:
    float _targetLookAlpha = DefaultTargetLookAlpha;
    bool _isEnabled = false;
    float camHeight = DefaultCamHeight;
    float camDist = DefaultCamDist;
};

}  // namespace Game::Cameras
