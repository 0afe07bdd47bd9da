#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class World;

/// One pointer as a source sees it in the current frame. Pixels, origin bottom-left.
struct PointerSample {
    /// Tells pointers apart while they are down.
    std::int32_t id = 0;
    /// Where the pointer went down.
    glm::vec2 startPosition{0.0f};
    /// Where it is now (where it left the screen, for one that ended).
    glm::vec2 position{0.0f};
    /// Went down in this frame.
    bool began = false;
    /// Left the screen in this frame.
    bool ended = false;
};

/// Where the UI event system reads its pointers from, once per frame.
class IPointerSource {
public:
    virtual ~IPointerSource() = default;
    /// Appends the pointers that ended in this frame, then those that are down.
    virtual void Read(std::vector<PointerSample>& out) = 0;
};

/// The fingers of the touch system (mouse, touch screen, simulated fingers). The fingers of the
/// desktop pinch emulation are left out: nothing was touched where they are.
class TouchPointerSource : public IPointerSource {
public:
    explicit TouchPointerSource(World& world) : _world(world) {}
    void Read(std::vector<PointerSample>& out) override;

private:
    World& _world;
};

}  // namespace Engine
