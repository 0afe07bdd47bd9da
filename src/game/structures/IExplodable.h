#pragma once

#include <glm/glm.hpp>

namespace Game::Structures {

/// Something a bomb can reach: connectors come apart, parts are pushed.
class IExplodable {
public:
    virtual ~IExplodable() = default;
    /// Reacts to an explosion at `center` (world position) with damage `radius` (world units).
    virtual void Explode(glm::vec3 center, float radius) = 0;
};

}  // namespace Game::Structures
