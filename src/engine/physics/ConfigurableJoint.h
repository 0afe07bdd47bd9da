#pragma once

#include <cstdint>

#include "engine/physics/Joint.h"

namespace Engine {

/// How one axis of a configurable joint may move.
enum class JointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

/// A joint with six axes in the own body's local frame at `anchor`: three linear (X, Y, Z) and
/// three angular (about X, Y, Z), each locked, limited or free. With everything locked it is a
/// rigid weld.
class ConfigurableJoint : public Joint {
public:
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

    /// Whether the joint may make its two bodies one rigid body while it locks all six axes and
    /// both break limits are infinite (and the world's welds are clusters, see PhysicsWorld):
    /// nothing is solved between the bodies then, so they never creep apart, they sleep as one,
    /// and CurrentForce and CurrentTorque stay 0. Off by default.
    bool RigidWeld() const { return _rigidWeld; }
    void SetRigidWeld(bool rigidWeld);
    /// Whether the joint currently holds its bodies as one rigid cluster.
    bool IsWelded() const;
    /// Whether all six axes are locked.
    bool LocksEveryAxis() const;

    /// Every setting of a configurable joint but its connected body, so that an equal joint can
    /// be made again (a restored snapshot makes broken joints anew).
    struct Settings {
        JointMotion motions[6] = {};  // X, Y, Z, angular X, angular Y, angular Z
        glm::vec3 anchor{0.0f};
        float linearLimit = 0.0f;
        float lowAngularXLimit = 0.0f;
        float highAngularXLimit = 0.0f;
        float angularYLimit = 0.0f;
        float angularZLimit = 0.0f;
        float breakForce = Infinity;
        float breakTorque = Infinity;
        bool rigidWeld = false;
    };
    Settings CurrentSettings() const;
    void ApplySettings(const Settings& settings);

    static void Describe(FieldList<ConfigurableJoint>& fields);

private:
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

    bool _rigidWeld = false;
};

}  // namespace Engine
