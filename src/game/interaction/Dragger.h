#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"

namespace Engine {
class RigidBody;
class SpringJoint;
}  // namespace Engine

namespace Game::Interaction {

/// The drag handle: a kinematic body moved straight to the finger's point, tied to the held part by
/// a spring joint (its stiffness, damping and anchors are scene content). Its object is inactive
/// while nothing is held.
class Dragger : public Engine::Component {
public:
    /// Moves the handle to `pos` (world), activates it and ties the spring to `target`.
    void Enable(const glm::vec3& pos, Engine::RigidBody* target);
    /// Unties the spring (first), then deactivates the handle.
    void Disable();
    /// True while the spring holds a body.
    bool IsJointConnected() const;
    /// Moves the handle's body to `pos` (world).
    void SetPosition(const glm::vec3& pos);

    /// Sets both parts, as the scene editor does.
    void SetParts(Engine::RigidBody* handleBody, Engine::SpringJoint* spring);

    Engine::RigidBody* Body() const { return body.Get(); }
    Engine::SpringJoint* Joint() const { return joint.Get(); }

    static void Describe(Engine::FieldList<Dragger>& fields);

private:
    /// The handle's own body.
    Engine::Ref<Engine::RigidBody> body;
    /// The spring from the handle to the held part.
    Engine::Ref<Engine::SpringJoint> joint;
};

}  // namespace Game::Interaction
