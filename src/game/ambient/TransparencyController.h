#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Game::Ambient {

/// Fades scenery near the camera so it does not hide the structure: every frame each renderer's
/// alpha is 1 − maxTransparency × t, with t running linearly from 0 at `transparencyDistance`
/// (world units) to 1 at the camera. With the defaults a renderer is opaque from 5 units away and
/// half transparent at the camera. Each renderer fades its own copy of its material, so objects
/// sharing a material fade independently. The renderers are the active ones on this object and
/// its descendants when the component starts (ones enabled later are never faded); without a
/// `cameraTransform` nothing happens.
class TransparencyController : public Engine::Component {
public:
    /// The alpha at `distance` from the camera.
    float AlphaAt(float distance) const;

    static void Describe(Engine::FieldList<TransparencyController>& fields);

    Engine::Ref<Engine::Transform> cameraTransform;
    float transparencyDistance = 5.0f;  // world units
    float maxTransparency = 0.5f;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Engine::Ref<Engine::MeshRenderer>> _renderers;
};

}  // namespace Game::Ambient
