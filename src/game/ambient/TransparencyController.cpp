#include "game/ambient/TransparencyController.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace Game::Ambient {

void TransparencyController::Describe(Engine::FieldList<TransparencyController>& fields) {
    fields.Field("cameraTransform", &TransparencyController::cameraTransform)
        .Field("transparencyDistance", &TransparencyController::transparencyDistance)
        .Field("maxTransparency", &TransparencyController::maxTransparency);
}

float TransparencyController::AlphaAt(float distance) const {
    // A zero distance fades nothing rather than dividing by it.
    if (!(transparencyDistance > 0.0f))
        return 1.0f;
    const float t = std::clamp((transparencyDistance - distance) / transparencyDistance, 0.0f, 1.0f);
    return 1.0f - maxTransparency * t;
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
    for (const Engine::Ref<Engine::MeshRenderer>& renderer : _renderers) {
        if (!renderer)
            continue;  // destroyed since
        const float distance = glm::distance(renderer->GetTransform().Position(), camera);
        renderer->SetAlpha(AlphaAt(distance));
    }
}

}  // namespace Game::Ambient

BOLTFALL_REGISTER_COMPONENT(Game::Ambient::TransparencyController)
