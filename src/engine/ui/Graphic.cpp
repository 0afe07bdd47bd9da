/*
 * Hit-tests a pixel point against the element's screen rectangle; without a UiRect nothing is hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"

namespace Engine {

bool Graphic::Contains(glm::vec2 screenPoint) const {
    const UiRect* rect = Rect();
    return rect && rect->ScreenRect().Contains(screenPoint);
}

}  // namespace Engine
