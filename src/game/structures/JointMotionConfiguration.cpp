#include "game/structures/JointMotionConfiguration.h"

BOLTFALL_REGISTER_COMPONENT(Game::Structures::JointMotionConfiguration)
