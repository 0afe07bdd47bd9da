#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace CoreTemplate::Scripts {

/// Operations on 3-component vectors; each returns a new vector.
class Vector3Extensions {
public:
    Vector3Extensions() = delete;

    /// `v` with x replaced.
    static glm::vec3 WithX(glm::vec3 v, float x) { return {x, v.y, v.z}; }
    /// `v` with y replaced.
    static glm::vec3 WithY(glm::vec3 v, float y) { return {v.x, y, v.z}; }
    /// `v` with z replaced.
    static glm::vec3 WithZ(glm::vec3 v, float z) { return {v.x, v.y, z}; }
    /// `v` with each component that is given replaced; the others stay.
    static glm::vec3 Set(glm::vec3 v, std::optional<float> x = std::nullopt,
                         std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt) {
        return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
    }
    /// `v` with `x` added to x.
    static glm::vec3 AddX(glm::vec3 v, float x) { return {v.x + x, v.y, v.z}; }
    /// `v` with `y` added to y.
    static glm::vec3 AddY(glm::vec3 v, float y) { return {v.x, v.y + y, v.z}; }
    /// `v` with `z` added to z.
    static glm::vec3 AddZ(glm::vec3 v, float z) { return {v.x, v.y, v.z + z}; }
};

}  // namespace CoreTemplate::Scripts
