/*
 * Registers a component type with the engine and describes no fields for it.
 */
#include "cameras/VirtualCamera.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Cameras {

void VirtualCamera::Describe(Engine::FieldList<VirtualCamera>&) {}

}  // namespace Game::Cameras

BOLTFALL_REGISTER_COMPONENT(Game::Cameras::VirtualCamera)
