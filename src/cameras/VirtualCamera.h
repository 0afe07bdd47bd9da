#pragma once

#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Cameras {

/// Marks a camera pose: the object's world position and rotation are the pose, and the object's
/// active flag says whether it is the pose the camera brain follows. It holds no data.
class VirtualCamera : public Engine::Component {
public:
    static void Describe(Engine::FieldList<VirtualCamera>& fields);
};

}  // namespace Game::Cameras
