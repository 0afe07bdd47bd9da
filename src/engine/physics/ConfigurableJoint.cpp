/*
 * Holds the per-axis motions, limits and anchor of a six-axis joint and passes every change on to
 * the physics world. Each setter stores its value first and then calls SettingsChanged, which does
 * nothing while the joint has no entry in a world. The constraint itself is not built here; only
 * the weld state is read back from the world.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/TypeRegistry.h"

#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

// The order of the tests matters: joint state is asked for only once the handle resolves and that
// world owns this joint. An unregistered joint therefore reports false.
bool ConfigurableJoint::IsWelded() const {
    PhysicsWorld* world = PhysicsWorld::Resolve(PhysicsEntry());
    return world && world->Owns(*this) && world->JointStateOf(*this).welded;
}

void ConfigurableJoint::SetXMotion(JointMotion motion) {
    _xMotion = motion;
    SettingsChanged(false);
}
void ConfigurableJoint::SetYMotion(JointMotion motion) {
    _yMotion = motion;
    SettingsChanged(false);
}
void ConfigurableJoint::SetZMotion(JointMotion motion) {
    _zMotion = motion;
    SettingsChanged(false);
}
void ConfigurableJoint::SetAngularXMotion(JointMotion motion) {
    _angularXMotion = motion;
    SettingsChanged(false);
}
void ConfigurableJoint::SetAngularYMotion(JointMotion motion) {
    _angularYMotion = motion;
    SettingsChanged(false);
}
void ConfigurableJoint::SetAngularZMotion(JointMotion motion) {
    _angularZMotion = motion;
    SettingsChanged(false);
}

void ConfigurableJoint::SetRigidWeld(bool rigidWeld) {
    _rigidWeld = rigidWeld;
    SettingsChanged(false);
}

// Looks at the settings alone, so the answer is the same whether or not the joint is registered. A
// Limited axis does not count as locked, even with a limit of 0.
bool ConfigurableJoint::LocksEveryAxis() const {
    for (JointMotion motion :
         {_xMotion, _yMotion, _zMotion, _angularXMotion, _angularYMotion, _angularZMotion}) {
        if (motion != JointMotion::Locked)
            return false;
    }
    return true;
}

// Passes true, unlike the other setters here, because a new anchor moves the joint's origin,
// whereas motions and limits leave it in place.
void ConfigurableJoint::SetAnchor(const glm::vec3& anchor) {
    _anchor = anchor;
    SettingsChanged(true);
}

void ConfigurableJoint::SetLinearLimit(float limit) {
    _linearLimit = limit;
    SettingsChanged(false);
}

// Both ends are stored before the single notification, so the world is never told of a
// half-updated range. The values are neither swapped nor clamped here.
void ConfigurableJoint::SetAngularXLimits(float low, float high) {
    _lowAngularXLimit = low;
    _highAngularXLimit = high;
    SettingsChanged(false);
}

void ConfigurableJoint::SetAngularYLimit(float degrees) {
    _angularYLimit = degrees;
    SettingsChanged(false);
}

void ConfigurableJoint::SetAngularZLimit(float degrees) {
    _angularZLimit = degrees;
    SettingsChanged(false);
}

void ConfigurableJoint::Describe(FieldList<ConfigurableJoint>& fields) {
    Joint::Describe(fields);
    fields.Field("xMotion", &ConfigurableJoint::_xMotion)
        .Field("yMotion", &ConfigurableJoint::_yMotion)
        .Field("zMotion", &ConfigurableJoint::_zMotion)
        .Field("angularXMotion", &ConfigurableJoint::_angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::_angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::_angularZMotion)
        .Field("anchor", &ConfigurableJoint::_anchor)
        .Field("linearLimit", &ConfigurableJoint::_linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::_lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::_highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::_angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::_angularZLimit);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::ConfigurableJoint)
