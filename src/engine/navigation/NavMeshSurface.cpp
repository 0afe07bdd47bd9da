#include "engine/navigation/NavMeshSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshWalkable.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexMeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ContentChecker.h"

namespace Engine {

NavigationWorld* NavMeshSurface::Navigation() const {
    return NavigationWorld::Resolve(_navigation);
}

BOLTFALL_REGISTER_COMPONENT(Engine::NavMeshSurface)

void NavMeshSurface::Describe(FieldList<NavMeshSurface>& fields) {
    // The name "layers" appears again in the field path that CheckSurfaces reports, so the two
    // must be renamed together.
    fields.Field("layers", &NavMeshSurface::layers)
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("tileSize", &NavMeshSurface::tileSize);
}

void NavMeshSurface::OnEnable() {
    GetWorld().GetSystem<NavigationWorld>().Register(*this);
}

void NavMeshSurface::Start() {
    if (Navigation())
        Navigation()->EnsureBaked();
}

void NavMeshSurface::OnDisable() {
    if (Navigation())
        Navigation()->Unregister(*this);
}

bool NavMeshSurface::Bake() {
    if (!Navigation())
        return false;
    return Navigation()->Bake(*this);
}

void NavMeshSurface::UpdateTiles(const glm::vec3& min, const glm::vec3& max) {
    if (Navigation())
        Navigation()->UpdateTiles(*this, min, max);
}

bool NavMeshSurface::IsBaked() const {
    return Navigation() && Navigation()->ActiveSurface() == this && Navigation()->IsBaked();
}

// Walks the colliders anew on each call and needs no registration, so it also works on a surface
// that has not been enabled.
std::size_t NavMeshSurface::SourceCount() const {
    std::size_t count = 0;
    VisitSources([&](const Collider&) { ++count; });
    return count;
}

template <typename Visit>
void NavMeshSurface::VisitSources(Visit&& visit) const {
    LayerMask mask = LayerMask::All();
    if (!layers.empty()) {
        mask = LayerMask{};
        for (const std::string& name : layers) {
            const std::int32_t layer = ProjectSettings::NameToLayer(name);
            if (layer < 0) {
                Log::Error("NavMeshSurface '" + Owner().Path() + "': layers names an unknown layer '" + name +
                           "'");
                continue;
            }
            mask.bits |= 1u << static_cast<std::uint32_t>(layer);
        }
    }
    for (const Collider* collider : GetWorld().FindAll<Collider>()) {
        if (!collider->Enabled() || collider->IsTrigger())
            continue;
        const SceneObject& object = collider->Owner();
        if (const NavMeshObstacle* obstacle = object.GetComponent<NavMeshObstacle>();
            obstacle && obstacle->Enabled())
            continue;
        // The nearest marker up the hierarchy decides, whatever the layer or body.
        const NavMeshWalkable* marker = nullptr;
        for (const SceneObject* at = &object; at && !marker; at = at->Parent()) {
            if (const NavMeshWalkable* found = at->GetComponent<NavMeshWalkable>(); found && found->Enabled())
                marker = found;
        }
        if (marker) {
            if (marker->walkable)
                visit(*collider);
            continue;
        }
        if (!mask.Contains(object.Layer()))
            continue;
        if (const RigidBody* body = object.GetComponent<RigidBody>();
            body && body->Enabled() && !body->IsKinematic())
            continue;
        visit(*collider);
    }
}

namespace {

/// Points on a sphere of `radius` around `centre` in a collider's local space (rings of 12).
void SpherePoints(const glm::vec3& centre, float radius, int axis, float halfLength,
                  std::vector<glm::vec3>& out) {
    constexpr int Rings = 6;
    constexpr int Segments = 12;
    for (int ring = 0; ring <= Rings; ++ring) {
        // The polar angle runs from 0 to 180 degrees in steps of 30. With radius 1, ring 1 lies
        // cos 30 = 0.87 along the axis and sin 30 = 0.5 away from it.
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(Rings);
        const float along = std::cos(polar) * radius;
        const float around = std::sin(polar) * radius;
        // A capsule's caps sit `halfLength` out along its axis.
        const float shift = ring < Rings / 2 ? halfLength : ring > Rings / 2 ? -halfLength : 0.0f;
        for (int segment = 0; segment < Segments; ++segment) {
            const float angle =
                2.0f * glm::pi<float>() * static_cast<float>(segment) / static_cast<float>(Segments);
            glm::vec3 local(0.0f);
            local[axis] = along + shift;
            // The other two axes follow cyclically: for axis 1 (y) they are 2 (z) and 0 (x).
            local[(axis + 1) % 3] = around * std::cos(angle);
            local[(axis + 2) % 3] = around * std::sin(angle);
            out.push_back(centre + local);
            // The middle ring has no shift. Without the two rims a capsule's hull would taper from
            // the middle to the first shifted ring instead of keeping the full radius along the
            // cylinder.
            if (ring == Rings / 2 && halfLength > 0.0f) {
                // The cylinder's rims.
                local[axis] = halfLength;
                out.push_back(centre + local);
                local[axis] = -halfLength;
                out.push_back(centre + local);
            }
        }
    }
}

}  // namespace

void NavMeshSurface::CollectGeometry(NavMeshBuild::Geometry& geometry) const {
    VisitSources([&](const Collider& collider) {
        const Transform& transform = collider.Owner().GetTransform();
        const glm::mat4 toWorld = transform.LocalToWorld();
        auto world = [&](const glm::vec3& local) { return glm::vec3(toWorld * glm::vec4(local, 1.0f)); };
        if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
            glm::vec3 corners[8];
            for (int i = 0; i < 8; ++i) {
                // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5 (binary
                // 101) is +x, -y, +z.
                const glm::vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
                corners[i] = world(box->Center() + sign * box->Size());
            }
            geometry.AddBox(corners);
            return;
        }
        std::vector<glm::vec3> points;
        if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
            // Bullet gives a non-uniformly scaled sphere the largest axis: build it in world units.
            const glm::vec3 scale = glm::abs(transform.LossyScale());
            // A radius of 0.5 under a scale of (1, 2, 1) becomes 1. The points are made around the
            // origin and then only moved, since passing them through the matrix would apply the
            // scale twice.
            const float radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
            SpherePoints(glm::vec3(0.0f), radius, 1, 0.0f, points);
            const glm::vec3 centre = world(sphere->Center());
            for (glm::vec3& point : points)
                point += centre;
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
            const int axis = std::clamp(capsule->Direction(), 0, 2);
            // Height 2 with radius 0.5 gives 0.5. A height of no more than twice the radius gives
            // 0, and the capsule becomes a sphere.
            const float halfLength = std::max(0.0f, 0.5f * capsule->Height() - capsule->Radius());
            SpherePoints(capsule->Center(), capsule->Radius(), axis, halfLength, points);
            for (glm::vec3& point : points)
                point = world(point);
        } else if (const auto* hull = dynamic_cast<const ConvexMeshCollider*>(&collider)) {
            for (const glm::vec3& point : hull->Points())
                points.push_back(world(point));
        }
        geometry.AddHull(points);
    });
}

namespace {

/// A surface in a scene file must find something to walk on and name layers that exist. Prefab
/// files are left alone: a prefab's surface bakes the geometry of the scene that places it.
void CheckSurfaces(const CheckedFile& file) {
    if (file.IsPrefab())
        return;
    for (NavMeshSurface* surface : file.GetWorld().FindAll<NavMeshSurface>()) {
        // The world searched may hold surfaces that do not belong to the checked file, and those
        // are not reported against it.
        if (!file.Holds(surface->Owner()))
            continue;
        for (const std::string& name : surface->layers) {
            if (ProjectSettings::NameToLayer(name) < 0)
                file.Report(surface->Owner(), "components[Engine.NavMeshSurface].fields.layers",
                            "names an unknown layer '" + name + "'");
        }
        if (surface->SourceCount() == 0) {
            file.Report(surface->Owner(), "components[Engine.NavMeshSurface]",
                        "nothing to walk on: no enabled collider on its layers or marked walkable");
        }
    }
}

}  // namespace

BOLTFALL_REGISTER_CONTENT_CHECK("navigation surfaces have something to walk on", CheckSurfaces)

}  // namespace Engine
