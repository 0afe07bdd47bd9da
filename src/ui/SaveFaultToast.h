#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// The on-screen notice of a save that could not be written ("Progress could not be saved: the
/// disk is full"). It lives in the first scene, over every level, and takes the notice SaveFaults
/// leaves once per run of failed saves.
///
/// States: hidden (the panel inactive) → shown for `showSeconds` of real time when a notice
/// arrives → hidden. A notice arriving while shown replaces the text and restarts the time.
class SaveFaultToast : public Engine::Component {
public:
    /// Real seconds a notice stays on screen.
    static constexpr float DefaultShowSeconds = 6.0f;

    /// Whether a notice is on screen.
    bool IsShown() const;
    /// The text on screen (empty when hidden).
    std::string ShownText() const;

    static void Describe(Engine::FieldList<SaveFaultToast>& fields);

protected:
    /// Hides the panel.
    void Start() override;
    /// Takes a pending notice, counts down the one on screen.
    void Update() override;

private:
    /// The panel shown with the notice.
    Engine::Ref<Engine::SceneObject> panel;
    /// The label of the notice.
    Engine::Ref<Engine::RichTextLabel> label;
    /// Real seconds a notice stays on screen.
    float showSeconds = DefaultShowSeconds;
    // Real seconds left of the notice on screen.
    float _secondsLeft = 0.0f;
};

}  // namespace Game::UI
