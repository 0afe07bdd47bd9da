/*
 * Keeps the renderer's set of lights in step with which lights are enabled, and derives the
 * light's direction from its object's transform on each call, so turning the object needs no
 * notification.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Engine {

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

void DirectionalLight::OnEnable() {
    GetWorld().GetSystem<Renderer>().Register(*this);
}

void DirectionalLight::OnDisable() {
    // Uses the lookup that may find nothing, so disabling a light in a world without a renderer
    // does nothing.
    if (auto* renderer = GetWorld().FindSystem<Renderer>())
        renderer->Unregister(*this);
}

void DirectionalLight::Describe(FieldList<DirectionalLight>& fields) {
    fields.Field("color", &DirectionalLight::_color);
    fields.Field("intensity", &DirectionalLight::_intensity);
    fields.Field("shadowStrength", &DirectionalLight::_shadowStrength);
    fields.Field("ambientSkyColor", &DirectionalLight::_ambientSkyColor);
    fields.Field("ambientGroundColor", &DirectionalLight::_ambientGroundColor);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::DirectionalLight)
