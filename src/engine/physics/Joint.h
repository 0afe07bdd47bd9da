#pragma once

#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

template <typename Owner>
class FieldList;

class PhysicsWorld;
class ConfigurableJoint;

/// Base of the joints. A joint sits on the object of its own body (the RigidBody on the same
/// object) and ties it to `connectedBody`, or to the fixed world when there is none. A joint
/// whose connected body has been destroyed or is out of the simulation holds nothing until the
/// body comes back; it never falls back to holding against the world.
///
/// When the measured load passes the break force or break torque on two substeps in a row, the
/// joint leaves the simulation at once, `OnBreak` is invoked after the physics step and the
/// component is destroyed at the end of the frame.
class Joint : public Component {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    ~Joint() override;

    /// The body at the other end, or nullptr for the fixed world.
    RigidBody* ConnectedBody() const { return _connectedBody.Get(); }
    /// Re-anchors the joint where the bodies are now.
    void SetConnectedBody(RigidBody* body);
    /// Force (N) above which the joint breaks; infinity: never.
    float BreakForce() const { return _breakForce; }
    void SetBreakForce(float force) {
        _breakForce = force;
        SettingsChanged(false);
    }
    /// Torque about the anchor (N·m) above which the joint breaks; infinity: never.
    float BreakTorque() const { return _breakTorque; }
    void SetBreakTorque(float torque) {
        _breakTorque = torque;
        SettingsChanged(false);
    }

    /// Magnitude of the force the joint applied to its own body in the last substep (N).
    float CurrentForce() const;
    /// Magnitude of the torque about the anchor the joint applied to its own body in the last substep (N·m).
    float CurrentTorque() const;
    /// Whether the joint broke under load (it is gone from the simulation).
    bool IsBroken() const;
    /// Whether the joint currently ties its bodies in the simulation.
    bool IsActiveInSimulation() const;

    /// Invoked after the physics step in which the joint broke.
    Event<Joint&> OnBreak;

    template <typename T>
    static void Describe(FieldList<T>& fields) {
        fields.Field("connectedBody", &Joint::_connectedBody)
            .Field("breakForce", &Joint::_breakForce)
            .Field("breakTorque", &Joint::_breakTorque);
    }

    /// Whether a connected body was named (a destroyed one still counts as named).
    bool HasConnectedBody() const { return _connectedNamed || _connectedBody.Get() != nullptr; }
    /// Its entry in the physics world (for the physics world).
    const PhysicsHandle& PhysicsEntry() const { return _physics; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Setters call this; the joint is rebuilt before the next step or query.
    void SettingsChanged(bool reanchor);

private:
    Ref<RigidBody> _connectedBody;
    float _breakForce = Infinity;
    float _breakTorque = Infinity;
    bool _connectedNamed = false;
    PhysicsHandle _physics;  // its entry in the physics world, once registered
};

}  // namespace Engine
