#pragma once

#include <vector>

#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneDescription.h"

namespace Engine {

/// Reports the values of `scene` that parse and build but leave an object no world can use:
/// non-finite placements, flat or mirrored scales, negative or infinite masses, negative collider
/// sizes, colliders and bodies placed at infinity. Each problem names the file, the object and the
/// field, and the value is put back to its default (the field is dropped), so not even a
/// description with problems carries a non-finite number. The parser runs it on every file it
/// reads, so a content check, a scene load and a prefab instance refuse the same values with the
/// same words.
void CheckSceneValues(SceneDescription& scene, std::vector<ContentProblem>& problems);

}  // namespace Engine
