#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// The sun of a scene: light travels along its object's forward axis (+z). It registers with the
/// renderer while enabled; the renderer uses the first one and sensible defaults when there is none. It also
/// carries the scene's ambient light (a sky colour from above, a ground colour from below).
class DirectionalLight : public Component {
public:
    /// The direction the light travels in, world space, unit length.
    glm::vec3 Direction() const;

    /// Light colour, 0..1.
    glm::vec4 Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    /// Multiplies the colour (1 = as authored).
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    /// How dark shadows are: 0 no shadows, 1 only ambient light in shadow.
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float strength) { _shadowStrength = strength; }
    /// Ambient light from above and from below (blended by the surface's facing), 0..1.
    glm::vec4 AmbientSkyColor() const { return _ambientSkyColor; }
    void SetAmbientSkyColor(const glm::vec4& color) { _ambientSkyColor = color; }
    glm::vec4 AmbientGroundColor() const { return _ambientGroundColor; }
    void SetAmbientGroundColor(const glm::vec4& color) { _ambientGroundColor = color; }

    /// What the renderer lights with when a scene has no enabled DirectionalLight.
    static constexpr glm::vec3 DefaultDirection{0.35f, -0.85f, 0.4f};

    static void Describe(FieldList<DirectionalLight>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec4 _color{1.0f, 0.96f, 0.9f, 1.0f};
    float _intensity = 1.0f;
    float _shadowStrength = 0.8f;
    glm::vec4 _ambientSkyColor{0.55f, 0.62f, 0.72f, 1.0f};
    glm::vec4 _ambientGroundColor{0.36f, 0.33f, 0.30f, 1.0f};
};

}  // namespace Engine
