/*
 * Builds a finger at its touch-down point and turns its current or start position into a world ray
 * through the Touch system of the current world.
 */
#include "engine/input/Finger.h"

#include "engine/input/Touch.h"

namespace Engine {

Finger::Finger(std::int32_t index, glm::vec2 position, float scalingFactor)
    : _index(index),
      _startScreenPosition(position),
      _screenPosition(position),
      _lastScreenPosition(position),
      _scalingFactor(scalingFactor) {}

WorldRay Finger::GetRay(const Camera* camera) const {
    return Touch::Get().ScreenRay(camera, _screenPosition);
}

WorldRay Finger::GetStartRay(const Camera* camera) const {
    return Touch::Get().ScreenRay(camera, _startScreenPosition);
}

}  // namespace Engine
