/*
 * Lists the spring's settings as named fields after those of Joint and registers the component;
 * the settings take effect in PhysicsWorld, which applies the spring each substep.
 */
#include "engine/physics/SpringJoint.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

void SpringJoint::Describe(FieldList<SpringJoint>& fields) {
    Joint::Describe(fields);
    fields.Field("spring", &SpringJoint::_spring)
        .Field("damper", &SpringJoint::_damper)
        .Field("anchor", &SpringJoint::_anchor)
        .Field("connectedAnchor", &SpringJoint::_connectedAnchor)
        .Field("minDistance", &SpringJoint::_minDistance)
        .Field("maxDistance", &SpringJoint::_maxDistance);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::SpringJoint)
