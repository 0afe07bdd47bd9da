#include "game/ambient/TransparencyController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/structures/Structure.h"

namespace Game::Ambient {
namespace {

struct Box {
    glm::vec3 low{std::numeric_limits<float>::infinity()};
    glm::vec3 high{-std::numeric_limits<float>::infinity()};
    bool Empty() const { return low.x > high.x; }
    void Add(glm::vec3 point) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    glm::vec3 Corner(int index) const {
        return {(index & 1) ? high.x : low.x, (index & 2) ? high.y : low.y, (index & 4) ? high.z : low.z};
    }
};

// The world box of what `renderer` draws.
Box WorldBox(const Engine::MeshRenderer& renderer) {
    Box box;
    const std::shared_ptr<const Engine::Mesh>& mesh = renderer.GetMesh();
    if (!mesh)
        return box;
    Box local;
    local.Add(mesh->BoundsMin());
    local.Add(mesh->BoundsMax());
    const glm::mat4 toWorld = renderer.GetTransform().LocalToWorld();
    for (int corner = 0; corner < 8; ++corner)
        box.Add(glm::vec3(toWorld * glm::vec4(local.Corner(corner), 1.0f)));
    return box;
}

// The box around the level's structure as it stands now, if the level has one.
std::optional<Box> StructureBox() {
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!structure)
        return std::nullopt;
    Box box;
    for (const Engine::MeshRenderer* renderer :
         structure->Owner().GetComponentsInChildren<Engine::MeshRenderer>()) {
        const Box part = WorldBox(*renderer);
        if (!part.Empty()) {
            box.Add(part.low);
            box.Add(part.high);
        }
    }
    if (box.Empty())
        return std::nullopt;
    return box;
}

}  // namespace

void TransparencyController::Describe(Engine::FieldList<TransparencyController>& fields) {
    fields.Field("cameraTransform", &TransparencyController::cameraTransform)
        .Field("transparencyDistance", &TransparencyController::transparencyDistance)
        .Field("maxTransparency", &TransparencyController::maxTransparency);
}

float TransparencyController::AlphaAt(float distance) const {
    // A zero distance fades nothing rather than dividing by it.
    if (!(transparencyDistance > 0.0f))
        return 1.0f;
    // With transparencyDistance 10, maxTransparency 0.8 and distance 4, t is 0.6 and the alpha
    // 0.52. From 10 outwards t is 0 and the alpha 1.
    const float t = std::clamp((transparencyDistance - distance) / transparencyDistance, 0.0f, 1.0f);
    return 1.0f - maxTransparency * t;
}

float TransparencyController::EntryAlong(glm::vec3 from, glm::vec3 to, glm::vec3 low, glm::vec3 high) {
    // Slabs: the part of the segment inside each pair of planes, intersected.
    float enter = 0.0f;
    float leave = 1.0f;
    const glm::vec3 along = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(along[axis]) < 1e-8f) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return -1.0f;
            continue;
        }
        float a = (low[axis] - from[axis]) / along[axis];
        float b = (high[axis] - from[axis]) / along[axis];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave)
            return -1.0f;
    }
    return enter;
}

bool TransparencyController::SegmentCrossesBox(glm::vec3 from, glm::vec3 to, glm::vec3 low, glm::vec3 high) {
    return EntryAlong(from, to, low, high) >= 0.0f;
}

void TransparencyController::Start() {
    _renderers.clear();
    for (Engine::MeshRenderer* renderer : Owner().GetComponentsInChildren<Engine::MeshRenderer>()) {
        if (renderer->Enabled())
            _renderers.emplace_back(renderer);
    }
}

void TransparencyController::Update() {
    if (!cameraTransform)
        return;
    const glm::vec3 camera = cameraTransform->Position();
    // The sight lines: towards the middle of the structure and each corner of its bounds.
    std::array<glm::vec3, 9> sights{};
    std::size_t sightCount = 0;
    if (const std::optional<Box> structure = StructureBox()) {
        std::array<glm::vec3, 9> targets{};
        targets[0] = 0.5f * (structure->low + structure->high);
        for (int corner = 0; corner < 8; ++corner)
            targets[1 + corner] = structure->Corner(corner);
        // Each line ends where it meets the structure's bounds: scenery beyond that point stands
        // beside or behind the structure, not in front of it.
        for (const glm::vec3& target : targets) {
            const float entry = EntryAlong(camera, target, structure->low, structure->high);
            sights[sightCount++] = camera + (target - camera) * (entry >= 0.0f ? entry : 1.0f);
        }
    }
    for (const Engine::Ref<Engine::MeshRenderer>& renderer : _renderers) {
        if (!renderer)
            continue;  // destroyed since
        const float distance = glm::distance(renderer->GetTransform().Position(), camera);
        float alpha = AlphaAt(distance);
        if (sightCount > 0) {
            const Box box = WorldBox(*renderer);
            for (std::size_t i = 0; i < sightCount && !box.Empty(); ++i) {
                if (SegmentCrossesBox(camera, sights[i], box.low, box.high)) {
                    alpha = std::min(alpha, AlphaAt(0.0f));
                    break;
                }
            }
        }
        renderer->SetAlpha(alpha);
    }
}

}  // namespace Game::Ambient

BOLTFALL_REGISTER_COMPONENT(Game::Ambient::TransparencyController)
