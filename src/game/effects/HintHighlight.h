#pragma once

#include "core/Singleton.h"
#include "engine/core/Object.h"

namespace Engine {
class Finger;
}

namespace Game::Structures {
class Connector;
}

namespace Game::Effects {

/// The connector a hint points at, for as long as the hint shows: its rings (GrabHighlight) pulse,
/// and the HUD places the hand on it or an orbit arrow towards it. States: None → Showing (Show)
/// → None, when the connector comes apart (unscrewed or blown off), when the player taps anywhere
/// but on it, or when Clear is called (a new level, a new hint).
class HintHighlight : public CoreTemplate::Scripts::Singleton<HintHighlight> {
public:
    /// Points the hint at `connector`; an earlier hint stops showing.
    void Show(Game::Structures::Connector& connector);
    /// Stops showing the hint.
    void Clear();
    /// The connector the hint shows, or nullptr when none shows.
    Game::Structures::Connector* Target() const { return _target.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Ends the hint once its connector has come apart.
    void LateUpdate() override;

private:
    void SetPulsing(bool pulsing);
    void OnTap(const Engine::Finger& finger);

    Engine::Ref<Game::Structures::Connector> _target;
};

}  // namespace Game::Effects
