#pragma once

// Small walkable levels built in code for the navigation tests.
//
// The standard level: a 20 × 20 m ground (top at y = 0, x and z in [-10, 10]) and a wall 1 m thick
// and 2 m high along x = 0 from the far edge z = -10 to z = 4, so that a walk from the west side
// (x < 0) to the east side (x > 0) must go round the wall's end through the 6 m gap up to z = 10.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavMeshWalkable.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/TestWorld.h"

namespace NavigationTesting {

/// One physics step per frame, so frames and steps line up.
constexpr float Step = 0.02f;

/// How near an agent comes to a destination it was sent to with no stopping distance (m): the
/// crowd slows down in proportion to the distance left and counts 1 cm as arrived.
constexpr float ArrivalSlack = 0.05f;

/// West and east of the wall, level with the ground.
inline const glm::vec3 West{-5.0f, 0.0f, -5.0f};
inline const glm::vec3 East{5.0f, 0.0f, -5.0f};

class NavScene {
public:
    Engine::Testing::TestWorld world;

    Engine::NavigationWorld& Navigation() { return world.GetWorld().GetSystem<Engine::NavigationWorld>(); }

    /// A box collider on a new object; with `mass` > 0 it also gets a rigid body.
    Engine::SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass = 0.0f,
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
    Engine::SceneObject& Wall() { return Box("Wall", {0, 1, -3}, {1, 2, 14}); }
    /// A structure part closing the gap at the wall's end, carved as an obstacle.
    Engine::SceneObject& GapBlocker(float mass = 5.0f) {
        Engine::SceneObject& part = Box("Blocker", {0, 1, 7}, {1, 2, 6}, mass, "StructurePart");
        part.AddComponent<Engine::NavMeshObstacle>();
        return part;
    }
    /// The surface object; the bake waits for its Start (the next frame) unless asked for earlier.
    Engine::NavMeshSurface& Surface() {
        Engine::SceneObject& object = world.CreateObject("NavSurface");
        return object.AddComponent<Engine::NavMeshSurface>();
    }
    /// Ground, wall and surface, baked.
    Engine::NavMeshSurface& Level() {
        Ground();
        Wall();
        Engine::NavMeshSurface& surface = Surface();
        surface.Bake();
        return surface;
    }
    Engine::NavMeshAgent& Agent(glm::vec3 position, const std::string& name = "Walker") {
        Engine::SceneObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Engine::NavMeshAgent>();
    }

    /// Whether the mesh has a point within 0.1 m of `point`.
    bool OnMesh(glm::vec3 point) {
        Engine::NavMeshHit hit;
        return Engine::NavMesh::SamplePosition(point, 0.1f, hit);
    }
    Engine::NavMeshPath Path(glm::vec3 from = West, glm::vec3 to = East) {
        Engine::NavMeshPath path;
        Engine::NavMesh::CalculatePath(from, to, path);
        return path;
    }

    void Frames(int count) { world.Step(count, Step); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / Step + 0.5f)); }
};

inline const char* StatusName(Engine::NavMeshPathStatus status) {
    switch (status) {
        case Engine::NavMeshPathStatus::PathComplete:
            return "complete";
        case Engine::NavMeshPathStatus::PathPartial:
            return "partial";
        default:
            return "invalid";
    }
}

}  // namespace NavigationTesting
