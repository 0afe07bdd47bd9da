#pragma once

#include <cstdint>

namespace Game::Actors {

/// How an actor of a level feels about the outcome.
enum class ActorState : std::int32_t {
    Happy = 0,
    Sad = 1,
    Dead = 2,
};

}  // namespace Game::Actors
