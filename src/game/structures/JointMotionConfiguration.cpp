/*
 * Lists a part's three motion settings by field name; ConnectorBase::SetupJoint reads them as the
 * angular motions of each joint to that part.
 */
#include "game/structures/JointMotionConfiguration.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Structures {

void JointMotionConfiguration::Describe(Engine::FieldList<JointMotionConfiguration>& fields) {
    fields.Field("xMotion", &JointMotionConfiguration::xMotion)
        .Field("yMotion", &JointMotionConfiguration::yMotion)
        .Field("zMotion", &JointMotionConfiguration::zMotion);
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::JointMotionConfiguration)
