#include "engine/render/DirectionalLight.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Engine {

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

void DirectionalLight::OnEnable() {
    World::Current().GetSystem<Renderer>().Register(*this);
}

void DirectionalLight::OnDisable() {
    if (auto* renderer = World::Current().FindSystem<Renderer>())
        renderer->Unregister(*this);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::DirectionalLight)
