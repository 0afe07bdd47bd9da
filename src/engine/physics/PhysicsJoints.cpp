// Joints: locked, limited and free axes on a 6-dof constraint, rigid welds handed to the cluster
// pass, springs applied by hand each substep, and breaking under measured load.

#include <algorithm>
#include <cmath>
#include <functional>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsCluster.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

using namespace PhysicsInternals;

// --- Joints ---------------------------------------------------------------------------------

namespace {

// The middle Euler angle of a 6-dof joint is singular at ±90°; an all-free joint is held inside.
constexpr float MiddleAxisGuard = 1.5f;

RotateOrder ChooseRotateOrder(const ConfigurableJoint& joint) {
    // The middle Euler axis of the decomposition is singular at ±90°, so a free axis must not
    // sit there: a free Y in X-Y-Z order spins up without bound.
    if (joint.AngularYMotion() != JointMotion::Free)
        return RO_XYZ;
    if (joint.AngularZMotion() != JointMotion::Free)
        return RO_XZY;
    if (joint.AngularXMotion() != JointMotion::Free)
        return RO_YXZ;
    return RO_XYZ;
}

int MiddleAxis(RotateOrder order) {
    switch (order) {
        case RO_XZY:
        case RO_YZX:
            return 2;
        case RO_YXZ:
        case RO_ZXY:
            return 0;
        default:
            return 1;
    }
}

void SetAxis(btGeneric6DofSpring2Constraint& constraint, int axis, JointMotion motion, float low,
             float high) {
    switch (motion) {
        case JointMotion::Locked:
            constraint.setLimit(axis, 0.0f, 0.0f);
            break;
        case JointMotion::Limited:
            constraint.setLimit(axis, std::min(low, high), std::max(low, high));
            break;
        default:
            // Bullet reads a lower limit above the upper one as free.
            constraint.setLimit(axis, 1.0f, -1.0f);
            break;
    }
}

void ApplyMotions(ConfigurableJoint& joint, btGeneric6DofSpring2Constraint& constraint) {
    const RotateOrder order = ChooseRotateOrder(joint);
    constraint.setRotationOrder(order);
    const float linear = std::abs(joint.LinearLimit());
    SetAxis(constraint, 0, joint.XMotion(), -linear, linear);
    SetAxis(constraint, 1, joint.YMotion(), -linear, linear);
    SetAxis(constraint, 2, joint.ZMotion(), -linear, linear);
    const JointMotion angular[3] = {joint.AngularXMotion(), joint.AngularYMotion(), joint.AngularZMotion()};
    float low[3] = {glm::radians(joint.LowAngularXLimit()), -glm::radians(std::abs(joint.AngularYLimit())),
                    -glm::radians(std::abs(joint.AngularZLimit()))};
    float high[3] = {glm::radians(joint.HighAngularXLimit()), glm::radians(std::abs(joint.AngularYLimit())),
                     glm::radians(std::abs(joint.AngularZLimit()))};
    const int middle = MiddleAxis(order);
    low[middle] = std::max(low[middle], -MiddleAxisGuard);
    high[middle] = std::min(high[middle], MiddleAxisGuard);
    for (int i = 0; i < 3; ++i) {
        JointMotion motion = angular[i];
        if (i == middle && motion == JointMotion::Free) {
            motion = JointMotion::Limited;
            low[i] = -MiddleAxisGuard;
            high[i] = MiddleAxisGuard;
        }
        SetAxis(constraint, 3 + i, motion, low[i], high[i]);
    }
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_ERP, PhysicsWorld::JointStopErp, axis);
}

}  // namespace

void PhysicsWorld::BuildJoint(Joint& joint) {
    if (S(joint).broken)
        return;
    RigidBody* own = SimulatedBodyOn(joint.Owner());
    if (!own || !S(*own).native) {
        TearDownJoint(joint);
        if (!S(joint).warnedNoBody) {
            S(joint).warnedNoBody = true;
            Log::Warning(joint.TypeName() + " on '" + joint.Owner().Path() +
                         "' has no simulated RigidBody on its object; it holds nothing until one is there.");
        }
        return;
    }
    RigidBody* connected = joint.ConnectedBody();
    if (joint.HasConnectedBody() && (!connected || !Owns(*connected) || !S(*connected).native)) {
        // Destroyed or out of the simulation: wait for it rather than hold against the world.
        TearDownJoint(joint);
        return;
    }
    if (connected == own) {
        TearDownJoint(joint);
        Log::Warning(joint.TypeName() + " on '" + joint.Owner().Path() + "' is connected to its own body.");
        return;
    }
    if (auto* configurable = S(joint).configurable) {
        const bool weld = QualifiesAsWeld(*configurable, *own, connected);
        if (weld && S(*configurable).welded && S(*configurable).weldOwn == own &&
            S(*configurable).weldConnected == connected && !S(joint).reanchor) {
            return;
        }
        if (!weld && S(joint).built && !S(joint).reanchor && S(*configurable).constraint) {
            ApplyMotions(*configurable, *S(*configurable).constraint);
            SimBody(*own)->activate(true);
            if (connected)
                SimBody(*connected)->activate(true);
            return;
        }
        TearDownJoint(joint);
        if (weld) {
            // One rigid body with what it holds: no constraint, the cluster pass joins them.
            S(*configurable).welded = true;
            S(*configurable).weldOwn = own;
            S(*configurable).weldConnected = connected;
            ++S(*own).welds;
            MarkClusterDirty(*own);
            if (connected) {
                ++S(*connected).welds;
                MarkClusterDirty(*connected);
            }
            _welds.push_back(configurable);
            S(joint).built = true;
        } else {
            BuildConfigurable(*configurable, *own, connected);
        }
    } else {
        S(joint).built = true;
        SimBody(*own)->activate(true);
    }
    S(joint).reanchor = false;
    S(joint).overloadedSubsteps = 0;
}

void PhysicsWorld::BuildConfigurable(ConfigurableJoint& joint, RigidBody& own, RigidBody* connected) {
    btRigidBody& a = *SimBody(own);
    btRigidBody& b = connected ? *SimBody(*connected) : btTypedConstraint::getFixedBody();
    S(joint).builtAnchor = joint.Anchor() * own.GetTransform().LossyScale();
    const btTransform inOwn(btQuaternion::getIdentity(), ToBullet(S(joint).builtAnchor));
    if (!S(joint).keepFrames || !S(joint).hasFrameB) {
        // Frame B is wherever frame A is now, so the joint starts without error.
        const btTransform worldA = PoseOf(own) * inOwn;
        const btTransform inConnected = connected ? PoseOf(*connected).inverse() * worldA : worldA;
        S(joint).frameBPosition = ToGlm(inConnected.getOrigin());
        S(joint).frameBRotation = ToGlm(inConnected.getRotation());
        S(joint).hasFrameB = true;
    }
    S(joint).keepFrames = false;
    S(joint).built = true;
    if (&a == &b) {
        // Both ends move as one cluster already: there is nothing to hold.
        return;
    }
    const btTransform frameA = FrameInSimBody(own) * inOwn;
    const btTransform storedB = ToBullet(S(joint).frameBPosition, S(joint).frameBRotation);
    const btTransform frameB = connected ? FrameInSimBody(*connected) * storedB : storedB;
    S(joint).constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, ChooseRotateOrder(joint));
    *S(joint).feedback = btJointFeedback();
    S(joint).constraint->setJointFeedback(S(joint).feedback.get());
    ApplyMotions(joint, *S(joint).constraint);
    _dynamics->addConstraint(S(joint).constraint.get(), /*disableCollisionsBetweenLinkedBodies*/ true);
    a.activate(true);
    b.activate(true);
    S(joint).built = true;
}

void PhysicsWorld::TearDownJoint(Joint& joint) {
    if (auto* configurable = S(joint).configurable; configurable && S(*configurable).welded) {
        // The welded bodies are grouped again without this weld; the pieces wake.
        S(*configurable).welded = false;
        for (RigidBody* end : {S(*configurable).weldOwn, S(*configurable).weldConnected}) {
            if (!end)
                continue;
            --S(*end).welds;
            MarkClusterDirty(*end);
        }
        S(*configurable).weldOwn = nullptr;
        S(*configurable).weldConnected = nullptr;
        EraseValue(_welds, configurable);
    }
    if (auto* configurable = S(joint).configurable; configurable && S(*configurable).constraint) {
        btGeneric6DofSpring2Constraint& constraint = *S(*configurable).constraint;
        if (S(joint).built)
            _dynamics->removeConstraint(&constraint);
        constraint.getRigidBodyA().activate(true);
        constraint.getRigidBodyB().activate(true);
        S(*configurable).constraint.reset();
    }
    S(joint).built = false;
}

void PhysicsWorld::TearDownJointsOf(RigidBody& body) {
    // A joint re-pointed at another body keeps its old constraint until the next build, so match
    // the Bullet bodies the constraint holds as well as the handles.
    const btRigidBody* native = S(body).native.get();
    auto holds = [&](Joint& joint) {
        if (&joint.Owner() == &body.Owner() || joint.ConnectedBody() == &body)
            return true;
        auto* configurable = S(joint).configurable;
        if (configurable && (S(*configurable).weldOwn == &body || S(*configurable).weldConnected == &body))
            return true;
        if (!native || !configurable || !S(*configurable).constraint)
            return false;
        return &S(*configurable).constraint->getRigidBodyA() == native ||
               &S(*configurable).constraint->getRigidBodyB() == native;
    };
    for (Joint* joint : _joints) {
        if (holds(*joint)) {
            TearDownJoint(*joint);
            MarkDirty(*joint);
        }
    }
}

void PhysicsWorld::ApplySpring(SpringJoint& joint, float timeStep) {
    RigidBody* own = SimulatedBodyOn(joint.Owner());
    RigidBody* connected = joint.ConnectedBody();
    if (!own || !S(*own).native)
        return;
    if (joint.HasConnectedBody() && (!connected || !S(*connected).native))
        return;
    btRigidBody& a = *SimBody(*own);
    btRigidBody* b = connected ? SimBody(*connected) : nullptr;
    if (&a == b)
        return;
    const btVector3 pointA = PoseOf(*own) * ToBullet(joint.Anchor() * own->GetTransform().LossyScale());
    const btVector3 pointB =
        b ? PoseOf(*connected) * ToBullet(joint.ConnectedAnchor() * connected->GetTransform().LossyScale())
          : ToBullet(joint.ConnectedAnchor());
    const btVector3 offset = pointB - pointA;
    const float distance = offset.length();
    const btVector3 direction = distance > 1e-6f ? offset / distance : btVector3(0, 0, 0);
    float stretch = 0.0f;
    if (distance > joint.MaxDistance())
        stretch = distance - joint.MaxDistance();
    if (distance < joint.MinDistance())
        stretch = distance - joint.MinDistance();
    if (stretch == 0.0f) {
        S(joint).currentForce = 0.0f;
        return;
    }
    const btVector3 velocityA = a.getVelocityInLocalPoint(pointA - a.getCenterOfMassPosition());
    const btVector3 velocityB =
        b ? b->getVelocityInLocalPoint(pointB - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    const float separating = (velocityB - velocityA).dot(direction);
    // Positive pulls A towards B.
    const float force = joint.Spring() * stretch + joint.Damper() * separating;
    S(joint).currentForce = std::abs(force);
    const btVector3 impulse = direction * (force * timeStep);
    if (!a.isStaticOrKinematicObject()) {
        a.applyImpulse(impulse, pointA - a.getCenterOfMassPosition());
        a.activate(true);
    }
    if (b && !b->isStaticOrKinematicObject()) {
        b->applyImpulse(-impulse, pointB - b->getCenterOfMassPosition());
        b->activate(true);
    }
}

void PhysicsWorld::CheckJointLoads() {
    // Runs after every substep over every joint, welds inside clusters included: the joint's state
    // is looked up once (a configurable joint's state is its joint's).
    for (Joint* joint : _joints) {
        JointState& state = S(*joint);
        if (!state.built || state.broken)
            continue;
        if (state.configurable) {
            if (!state.constraint) {
                // A weld, or both ends in one cluster: nothing is solved, nothing is carried.
                state.currentForce = 0.0f;
                state.currentTorque = 0.0f;
                continue;
            }
            btGeneric6DofSpring2Constraint& constraint = *state.constraint;
            const btRigidBody& a = constraint.getRigidBodyA();
            const btRigidBody& b = constraint.getRigidBodyB();
            // Feedback is not refreshed for a sleeping island.
            if (!a.isActive() && (b.isStaticOrKinematicObject() || !b.isActive())) {
                state.overloadedSubsteps = 0;
                continue;
            }
            const btJointFeedback& feedback = *state.feedback;
            const btVector3 anchor = a.getWorldTransform() * constraint.getFrameOffsetA().getOrigin();
            // Feedback torque is about A's centre of mass; move it to the anchor.
            const btVector3 torque =
                feedback.m_appliedTorqueBodyA +
                (a.getCenterOfMassPosition() - anchor).cross(feedback.m_appliedForceBodyA);
            state.currentForce = feedback.m_appliedForceBodyA.length();
            state.currentTorque = torque.length();
        }
        const bool overloaded =
            state.currentForce > joint->BreakForce() || state.currentTorque > joint->BreakTorque();
        if (!overloaded) {
            state.overloadedSubsteps = 0;
            continue;
        }
        // One substep over the limit is often a transient of the solver; two in a row is a load.
        if (++state.overloadedSubsteps < 2)
            continue;
        state.broken = true;
        if (state.configurable)
            state.constraint->setEnabled(false);
        _brokenJoints.emplace_back(joint);
    }
}

}  // namespace Engine
