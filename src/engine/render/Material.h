#pragma once

#include <glm/glm.hpp>

namespace Engine {

/// How a surface looks: one colour with straight alpha. Renderers may share one material; a
/// renderer that changes its colour or alpha takes its own copy first (see MeshRenderer).
struct Material {
    /// Linear-blend colour in 0..1 as authored (sRGB-like), alpha 1 opaque.
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    /// How much the directional light's highlight shows, 0..1.
    float specular = 0.25f;
    /// 0: lit by the sun; up to 1: glows in its own colour whatever the light (highlights).
    float emission = 0.0f;

    /// Drawn in the transparent pass (sorted back to front) rather than the opaque one.
    bool Transparent() const { return color.w < 0.999f; }
};

}  // namespace Engine
