#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The lose screen. Replay closes it and loads the same level again; without a replay button the
/// screen offers no way on. While a finished level is being played again from the map, a map
/// button also shows (above it the retry button moves up by `mapButtonRise`): it goes back to the
/// player's own level, as the win screen's next does after a replay.
class LosePanel : public Panel {
public:
    /// The button that plays the same level again (nullptr when left out).
    Engine::Button* ReplayButton() const { return replayBtn.Get(); }
    /// The button back to the map, shown only during a replay (nullptr when left out).
    Engine::Button* MapButton() const { return mapBtn.Get(); }

    /// Shows the map button, and makes room for it, only while a finished level is replayed.
    void Open() override;

    static void Describe(Engine::FieldList<LosePanel>& fields);

protected:
    /// Listens to the replay button, if it is set.
    void Start() override;

private:
    void OnReplay();
    void OnMap();

    /// Plays the same level again; may be empty.
    Engine::Ref<Engine::Button> replayBtn;
    /// Leaves a replay for the player's own level; may be empty.
    Engine::Ref<Engine::Button> mapBtn;
    /// How far the retry button moves up while the map button shows below it, canvas units.
    float mapButtonRise = 0.0f;
    /// Where the retry button stands without the map button (read at the first open).
    std::optional<glm::vec2> _retryPosition;
};

}  // namespace Game::UI
