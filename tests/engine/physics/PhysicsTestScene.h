#pragma once

// Small scenes built in code for the physics tests: boxes, static slabs, welded stacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/TestWorld.h"

namespace PhysicsTesting {

/// One physics step per frame, so frames and steps line up.
constexpr float Step = 0.02f;

/// Counts the contact callbacks its object receives.
class ContactRecorder : public Engine::Component {
public:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        collisions.push_back(collision.object ? collision.object->Name() : "?");
        relativeVelocities.push_back(collision.relativeVelocity);
    }
    void OnTriggerEnter(Engine::Collider& other) override { triggers.push_back(other.Owner().Name()); }

    std::vector<std::string> collisions;
    std::vector<glm::vec3> relativeVelocities;
    std::vector<std::string> triggers;
};

class PhysicsScene {
public:
    Engine::Testing::TestWorld world;

    Engine::PhysicsWorld& Physics() { return world.GetWorld().GetSystem<Engine::PhysicsWorld>(); }

    /// A box collider on a new object; with `mass` > 0 it also gets a rigid body.
    Engine::SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass,
                             const std::string& layer = "Default") {
        Engine::SceneObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.SetLayer(Engine::ProjectSettings::NameToLayer(layer));
        object.AddComponent<Engine::BoxCollider>().SetSize(size);
        if (mass > 0.0f)
            object.AddComponent<Engine::RigidBody>().SetMass(mass);
        return object;
    }
    Engine::SceneObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 0.0f, "Ground"); }

    /// A small connector body with the raised inertia that welded structures need.
    Engine::SceneObject& Connector(const std::string& name, glm::vec3 position) {
        Engine::SceneObject& object = Box(name, position, {0.1f, 0.1f, 0.1f}, 0.05f, "Connector");
        object.GetComponent<Engine::RigidBody>()->SetInertiaTensor({0.1f, 0.1f, 0.1f});
        return object;
    }

    /// A joint on `owner` to `connected` (nullptr: the world) with every axis locked.
    Engine::ConfigurableJoint& Weld(Engine::SceneObject& owner, Engine::SceneObject* connected) {
        auto& joint = owner.AddComponent<Engine::ConfigurableJoint>();
        joint.SetConnectedBody(connected ? connected->GetComponent<Engine::RigidBody>() : nullptr);
        for (auto set :
             {&Engine::ConfigurableJoint::SetXMotion, &Engine::ConfigurableJoint::SetYMotion,
              &Engine::ConfigurableJoint::SetZMotion, &Engine::ConfigurableJoint::SetAngularXMotion,
              &Engine::ConfigurableJoint::SetAngularYMotion, &Engine::ConfigurableJoint::SetAngularZMotion}) {
            (joint.*set)(Engine::JointMotion::Locked);
        }
        return joint;
    }

    /// A tower of `count` parts (1 × 0.5 × 1 m, 1 kg) on the ground, each pair welded through a
    /// connector body at their interface. Returns the parts bottom up.
    std::vector<Engine::SceneObject*> WeldedTower(int count) {
        std::vector<Engine::SceneObject*> parts;
        for (int i = 0; i < count; ++i) {
            parts.push_back(&Box("Part" + std::to_string(i), {0, 0.25f + 0.5f * i, 0}, {1, 0.5f, 1}, 1.0f,
                                 "StructurePart"));
        }
        for (int i = 1; i < count; ++i) {
            Engine::SceneObject& connector = Connector("Connector" + std::to_string(i), {0, 0.5f * i, 0});
            Weld(connector, parts[static_cast<std::size_t>(i - 1)]);
            Weld(connector, parts[static_cast<std::size_t>(i)]);
        }
        return parts;
    }

    void Frames(int count) { world.Step(count, Step); }
};

}  // namespace PhysicsTesting
