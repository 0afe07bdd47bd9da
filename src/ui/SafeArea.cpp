#include "ui/SafeArea.h"

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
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
        Engine::Log::Warning("SafeArea on '" + Owner().Path() + "': the screen has no size (" +
                             std::to_string(screen.x) + " x " + std::to_string(screen.y) +
                             " pixels); the anchors are left as laid out");
        return;
    }
    rect->SetAnchorMin(glm::vec2(area.x, area.y) / screen);
    rect->SetAnchorMax(glm::vec2(area.x + area.width, area.y + area.height) / screen);
}

}  // namespace Game::UI
