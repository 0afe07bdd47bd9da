#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"

namespace Game::Structures {

/// Added at run time to an object an explosion pushes; each explosion adds one more.
class ApplyExplosionForce : public Engine::Component {
public:
    /// Largest impulse an explosion gives, at its centre's doorstep (N·s).
    static constexpr float MaxImpulse = 25.0f;

    /// Gives the rigid body on this object one impulse away from `center`, falling off linearly
    /// from MaxImpulse next to the centre to 0 at `radius`. No body, or exactly at the centre: no push.
    void InitForce(glm::vec3 center, float radius);

private:
    Engine::Ref<Engine::RigidBody> _body;
};

}  // namespace Game::Structures
