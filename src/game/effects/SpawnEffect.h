#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace Engine {
class Component;
class Template;
}  // namespace Engine

namespace Game::Effects {

/// Makes a copy of `effect` at `position` (world space). A template that cannot be made logs one
/// error naming `owner` and `what`, and is cleared so it is not tried again: a broken effect costs
/// the effect, never the event that raised it. An empty template makes nothing.
void SpawnEffect(Engine::Template& effect, glm::vec3 position, const Engine::Component& owner,
                 std::string_view what);

}  // namespace Game::Effects
