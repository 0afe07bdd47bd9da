/*
 * Makes both probe components known to the type registry, so that scene files can name them.
 */
#include "engine/scene/SceneFixture.h"

BOLTFALL_REGISTER_COMPONENT(SceneTests::Probe)
BOLTFALL_REGISTER_COMPONENT(SceneTests::EarlyProbe)
