#pragma once

// The raw-library counterpart of a welded connector joint, for benchmarks that compare our
// physics layer with the library stepping the same constraints.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace Bench {

/// A joint with all six axes locked between `a` and `b`, set up as the physics layer sets one up
/// (anchor at A, zero initial error, the layer's stop ERP, joint feedback, no collision between the two).
template <typename Constraint>
void AddRawWeld(btDiscreteDynamicsWorld& world, btRigidBody& a, btRigidBody& b,
                std::vector<std::unique_ptr<Constraint>>& constraints,
                std::vector<std::unique_ptr<btJointFeedback>>& feedback) {
    const btTransform frameA = btTransform::getIdentity();
    const btTransform frameB = b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform();
    auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    for (int axis = 0; axis < 6; ++axis) {
        constraint->setLimit(axis, 0.0f, 0.0f);
        constraint->setParam(BT_CONSTRAINT_STOP_ERP, Engine::PhysicsWorld::JointStopErp, axis);
    }
    feedback.push_back(std::make_unique<btJointFeedback>());
    constraint->setJointFeedback(feedback.back().get());
    world.addConstraint(constraint.get(), /*disableCollisionsBetweenLinkedBodies*/ true);
    constraints.push_back(std::move(constraint));
}

}  // namespace Bench
