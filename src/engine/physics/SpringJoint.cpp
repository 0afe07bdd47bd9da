#include "engine/physics/SpringJoint.h"

BOLTFALL_REGISTER_COMPONENT(Engine::SpringJoint)
