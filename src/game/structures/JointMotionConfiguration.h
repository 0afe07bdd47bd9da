#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ConfigurableJoint.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Structures {

/// On a structure part: how the connector joints attached to this part may turn. Linear motion
/// of those joints is always locked; without this component a part is welded rigidly.
class JointMotionConfiguration : public Engine::Component {
public:
    /// Angular X motion of every connector joint whose connected body is this part.
    Engine::JointMotion xMotion = Engine::JointMotion::Locked;
    /// Angular Y motion of those joints.
    Engine::JointMotion yMotion = Engine::JointMotion::Locked;
    /// Angular Z motion of those joints.
    Engine::JointMotion zMotion = Engine::JointMotion::Locked;

    static void Describe(Engine::FieldList<JointMotionConfiguration>& fields);
};

}  // namespace Game::Structures
