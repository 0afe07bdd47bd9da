#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The win screen. Next closes it and loads the following level; replay closes it and loads the
/// same level again. Either button may be left out, and the screen then offers no such action.
/// When it opens it lights as many of the star images under `stars` as the win earned (the
/// level's LevelStars: three without help, fewer with it) and greys the others. The coin reward it
/// shows is hidden after the win of a replayed level, which pays nothing.
class WinPanel : public Panel {
public:
    /// Colour of an earned star and of one not earned.
    static constexpr glm::vec4 EarnedStarColor{1.0f, 0.788f, 0.235f, 1.0f};
    static constexpr glm::vec4 MissedStarColor{0.84f, 0.87f, 0.91f, 1.0f};

    /// The base Open, then the stars of this win.
    void Open() override;
    /// Lights the first `earned` star images and greys the rest.
    void ShowStars(std::int32_t earned);
    /// Stars lit when it last opened.
    std::int32_t ShownStars() const { return _shownStars; }

    /// The button that goes on to the following level (nullptr when left out).
    Engine::Button* NextButton() const { return nextBtn.Get(); }
    /// The button that plays the same level again (nullptr when left out).
    Engine::Button* ReplayButton() const { return replayBtn.Get(); }

    static void Describe(Engine::FieldList<WinPanel>& fields);

protected:
    /// Listens to the buttons that are set.
    void Start() override;

private:
    void OnNext();
    void OnReplay();

    /// Goes on to the following level; may be empty.
    Engine::Ref<Engine::Button> nextBtn;
    /// Plays the same level again; may be empty.
    Engine::Ref<Engine::Button> replayBtn;
    /// The row of star images, one child each, left to right; may be empty.
    Engine::Ref<Engine::Transform> stars;
    /// The coins the win pays, hidden when it pays none; may be empty.
    Engine::Ref<Engine::SceneObject> reward;
    std::int32_t _shownStars = 0;
};

}  // namespace Game::UI
