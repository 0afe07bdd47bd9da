#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {

class Touch;

/// Fingers driven by code: tests, touch scripts and the autoplayer. Every call is applied in the
/// next frame's input phase, in call order, so a Down and a Move made before one frame show up as
/// one finger that touched down and moved within that frame.
class SimulatedTouch {
public:
    explicit SimulatedTouch(Touch& touch) : _touch(touch) {}

    /// Finger `id` touches the screen at `position` (pixels, origin bottom-left); it gets finger
    /// index `id` when that index is free.
    void Down(std::int32_t id, glm::vec2 position);
    /// Finger `id` moves to `position` (pixels).
    void Move(std::int32_t id, glm::vec2 position);
    /// Finger `id` leaves the screen.
    void Up(std::int32_t id);
    /// Every simulated finger leaves the screen.
    void UpAll();

private:
    Touch& _touch;
};

}  // namespace Engine
