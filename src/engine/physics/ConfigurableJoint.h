#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/Joint.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace Engine {

/// How one axis of a configurable joint may move.
enum class JointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

/// A joint with six axes in the own body's local frame at `anchor`: three linear (X, Y, Z) and
/// three angular (about X, Y, Z), each locked, limited or free. With everything locked it is a
/// rigid weld.
class ConfigurableJoint : public Joint {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    JointMotion XMotion() const { return _xMotion; }
    void SetXMotion(JointMotion motion);
    JointMotion YMotion() const { return _yMotion; }
    void SetYMotion(JointMotion motion);
    JointMotion ZMotion() const { return _zMotion; }
    void SetZMotion(JointMotion motion);
    JointMotion AngularXMotion() const { return _angularXMotion; }
    void SetAngularXMotion(JointMotion motion);
    JointMotion AngularYMotion() const { return _angularYMotion; }
    void SetAngularYMotion(JointMotion motion);
    JointMotion AngularZMotion() const { return _angularZMotion; }
    void SetAngularZMotion(JointMotion motion);

    /// Joint origin in the own body's local space (m, before scale); the default is the body's origin.
    glm::vec3 Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    /// Travel allowed either way along a limited linear axis (m).
    float LinearLimit() const { return _linearLimit; }
    void SetLinearLimit(float limit);
    /// Lower and upper angle of a limited angular X axis (degrees).
    float LowAngularXLimit() const { return _lowAngularXLimit; }
    float HighAngularXLimit() const { return _highAngularXLimit; }
    void SetAngularXLimits(float low, float high);
    /// Angle allowed either way about a limited Y axis (degrees).
    float AngularYLimit() const { return _angularYLimit; }
    void SetAngularYLimit(float degrees);
    /// Angle allowed either way about a limited Z axis (degrees).
    float AngularZLimit() const { return _angularZLimit; }
    void SetAngularZLimit(float degrees);

    static void Describe(FieldList<ConfigurableJoint>& fields) {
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

private:
    friend class PhysicsWorld;

    JointMotion _xMotion = JointMotion::Free;
    JointMotion _yMotion = JointMotion::Free;
    JointMotion _zMotion = JointMotion::Free;
    JointMotion _angularXMotion = JointMotion::Free;
    JointMotion _angularYMotion = JointMotion::Free;
    JointMotion _angularZMotion = JointMotion::Free;
    glm::vec3 _anchor{0.0f};
    float _linearLimit = 0.5f;
    float _lowAngularXLimit = -45.0f;
    float _highAngularXLimit = 45.0f;
    float _angularYLimit = 45.0f;
    float _angularZLimit = 45.0f;

    std::unique_ptr<btGeneric6DofSpring2Constraint> _constraint;
    std::unique_ptr<btJointFeedback> _feedback;
    glm::vec3 _builtAnchor{0.0f};  // anchor in the own body's frame, scaled (m)
};

}  // namespace Engine
