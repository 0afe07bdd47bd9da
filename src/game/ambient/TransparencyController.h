#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

#include <glm/glm.hpp>

namespace Engine {
class Transform;
}  // namespace Engine

namespace Game::Ambient {

/// Fades scenery so it does not hide the structure: every frame each renderer's alpha is
/// 1 − maxTransparency × t, with t running linearly from 0 at `transparencyDistance` (world units)
/// to 1 at the camera; and wherever the camera is, a renderer whose world box crosses a sight line
/// from the camera to the level's structure (towards the middle of its bounds or any of their eight
/// corners, up to where the line meets those bounds) is as faded as at the camera. With the defaults a
/// renderer is opaque from 5 units away and out of every sight line, and half transparent at the camera or in
/// the way. Each renderer fades its own copy of its material, so objects sharing a material fade
/// independently. The renderers are the active ones on this object and its descendants when the component
/// starts (ones enabled later are never faded); without a `cameraTransform` nothing happens.
class TransparencyController : public Engine::Component {
public:
    /// The alpha at `distance` from the camera.
    float AlphaAt(float distance) const;
    /// Whether the segment from `from` to `to` crosses the box [low, high] (world).
    static bool SegmentCrossesBox(glm::vec3 from, glm::vec3 to, glm::vec3 low, glm::vec3 high);
    /// Where along the segment from `from` (0) to `to` (1) it first meets the box [low, high], or -1
    /// when it misses (0 when it starts inside).
    static float EntryAlong(glm::vec3 from, glm::vec3 to, glm::vec3 low, glm::vec3 high);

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
