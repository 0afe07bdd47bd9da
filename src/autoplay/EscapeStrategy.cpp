#include "autoplay/EscapeStrategy.h"

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Autoplay {

bool EscapeStrategy::ShouldWatch() {
    const Game::Scenarios::ScenarioManager* manager = Game::Scenarios::ScenarioManager::Existing();
    const auto* escape =
        manager ? dynamic_cast<const Game::Scenarios::EscapeScenario*>(manager->CurrentScenario()) : nullptr;
    const Engine::Transform* cat = escape ? escape->Subject() : nullptr;
    if (!cat || escape->IsComplete())
        return false;
    const double now = Engine::Time::GameTime();
    const glm::vec3 at = cat->Position();
    if (_scenario.Get() != escape) {
        _scenario = Engine::Ref<const Game::Scenarios::EscapeScenario>(escape);
        _at = at;
        _time = now;
        _lastActive = -1e9;
        return false;
    }
    const double elapsed = now - _time;
    const bool moving = elapsed > 0.0 && glm::distance(at, _at) / elapsed > WalkingSpeed;
    const auto* walker = cat->Owner().GetComponent<Game::Scenarios::NavSlopeWalker>();
    if (moving || (walker && walker->IsWalking()))
        _lastActive = now;
    _at = at;
    _time = now;
    return now - _lastActive < WatchSeconds;
}

}  // namespace Game::Autoplay
