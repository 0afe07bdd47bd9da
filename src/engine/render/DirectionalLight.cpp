#include "engine/render/DirectionalLight.h"

#include "engine/core/Transform.h"

namespace Engine {

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::DirectionalLight)
