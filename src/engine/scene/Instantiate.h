#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Template.h"

namespace Engine {

/// Copies a live object with its whole hierarchy: names, tags, layers, active flags, local
/// placement, and every registered component with its enabled flag and editor-set fields.
/// References that point inside the copied hierarchy are remapped to the copy; references to
/// objects outside it are kept. Unregistered component types are skipped with a warning.
/// The copy goes under `parent` (keeping its local placement) or becomes a root of the active
/// scene. Its components wake together in execution-priority order once the copy is complete.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

/// Copies a template: a prefab file (read from the content directory, parsed once and cached) or a
/// live object. Throws SceneLoadError for a prefab that cannot be read or built (nothing is left
/// behind) and InvalidOperationError for an empty template.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);

}  // namespace Engine
