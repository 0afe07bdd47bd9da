/*
 * Looks up the Button beside the component once, at start, and routes its clicks to the derived
 * class's OnClick.
 */
#include "ui/ClickButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Game::UI {

void ClickButton::Start() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
    if (Engine::Button* button = _button.Get()) {
        button->OnClick.Add(this, &ClickButton::OnClick);
    } else {
        // The registered name without its namespace: "RestartButton".
        const std::string type = TypeName();
        // A name without a dot stays whole: rfind then gives npos, and npos + 1 wraps to 0.
        Engine::Log::Error(type.substr(type.rfind('.') + 1) + " '" + Owner().Path() +
                           "' has no Button on its object");
    }
}

}  // namespace Game::UI
