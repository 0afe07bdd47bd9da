/*
 * Converts the safe area from pixels to anchors once, in Awake, and leaves the rectangle untouched
 * when there is nothing to fit or no screen size to divide by.
 */
#include "ui/SafeArea.h"

#include <sstream>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"

namespace Game::UI {

BOLTFALL_REGISTER_COMPONENT(Game::UI::SafeArea)

void SafeArea::Awake() {
    if constexpr (RunningInEditor)
        return;
    Engine::UiRect* rect = Owner().GetComponent<Engine::UiRect>();
    if (!rect)
        return;
    const Engine::ScreenRect area = Engine::Screen::SafeArea();
    const glm::vec2 screen(Engine::Screen::Width(), Engine::Screen::Height());
    // A screen with no size yet (a window still being made) would give infinite anchors.
    if (screen.x <= 0.0f || screen.y <= 0.0f) {
        std::ostringstream message;
        message << "SafeArea on '" << Owner().Path() << "': the screen has no size (" << screen.x << " x "
                << screen.y << " pixels); the anchors are left as laid out";
        Engine::Log::Warning(message.str());
        return;
    }
    // On a 1000 x 2000 screen with a safe area at (0, 100) sized 1000 x 1800, the anchors become
    // (0, 0.05) and (1, 0.95).
    rect->SetAnchorMin(glm::vec2(area.x, area.y) / screen);
    rect->SetAnchorMax(glm::vec2(area.x + area.width, area.y + area.height) / screen);
}

}  // namespace Game::UI
