#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace Game::Scenarios {
class EscapeScenario;
}

namespace Game::Autoplay {

/// How the autoplayer plays an escape level, from what a player sees: the cat walking (on its own
/// or carried down a ramp) means the way is open or opening, so it keeps its finger off the screen
/// and does not count the time as being stuck; otherwise it goes on freeing the connectors it can
/// reach, one after the other, until the cat sets off. It knows nothing of a level's answer.
class EscapeStrategy {
public:
    /// Game seconds the autoplayer keeps watching after the cat last moved or a ramp landed, so
    /// that a walk that pauses (at the top of a ramp, on a ledge between two ramps) is waited out.
    static constexpr float WatchSeconds = 3.0f;
    /// Speed (m/s) above which the cat counts as walking.
    static constexpr float WalkingSpeed = 0.2f;

    /// True in an escape level while the cat walks or is carried, or did less than WatchSeconds ago.
    /// Call once per frame: it follows the cat's movement between calls.
    bool ShouldWatch();

private:
    // What was seen of the cat at the last call.
    Engine::Ref<const Game::Scenarios::EscapeScenario> _scenario;
    glm::vec3 _at{0.0f};
    double _time = 0.0;
    double _lastActive = -1e9;
};

}  // namespace Game::Autoplay
