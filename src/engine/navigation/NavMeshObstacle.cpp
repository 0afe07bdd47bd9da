#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"

namespace Engine {

NavigationWorld* NavMeshObstacle::Navigation() const {
    return NavigationWorld::Resolve(_navigation);
}

BOLTFALL_REGISTER_COMPONENT(Engine::NavMeshObstacle)

void NavMeshObstacle::Describe(FieldList<NavMeshObstacle>& fields) {
    fields.Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("carve", &NavMeshObstacle::carve)
        .Field("moveThreshold", &NavMeshObstacle::moveThreshold)
        .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
        .Field("timeToStationary", &NavMeshObstacle::timeToStationary);
}

std::array<glm::vec3, 8> NavMeshObstacle::CurrentCorners() const {
    glm::vec3 boxCenter = center;
    glm::vec3 boxSize = size;
    // Only a size of zero on all three axes selects the fallback. A BoxCollider then supplies the
    // centre as well, replacing `center`; without one, a unit cube around `center` is used.
    if (boxSize == glm::vec3(0.0f)) {
        if (const BoxCollider* box = Owner().GetComponent<BoxCollider>()) {
            boxCenter = box->Center();
            boxSize = box->Size();
        } else {
            boxSize = glm::vec3(1.0f);
        }
    }
    const glm::mat4 toWorld = GetTransform().LocalToWorld();
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 choose the side in x, y and z, the corner order Geometry::AddBox
        // expects. For i = 5 and size 2 the offset is (1, -1, 1).
        const glm::vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corners[static_cast<std::size_t>(i)] =
            glm::vec3(toWorld * glm::vec4(boxCenter + sign * boxSize, 1.0f));
    }
    return corners;
}

void NavMeshObstacle::OnEnable() {
    GetWorld().GetSystem<NavigationWorld>().Register(*this);
}

void NavMeshObstacle::OnDisable() {
    if (Navigation())
        Navigation()->Unregister(*this);
}

}  // namespace Engine
