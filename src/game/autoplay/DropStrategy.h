#pragma once

namespace Game::Structures {
class Connector;
}

namespace Game::Autoplay {

/// How the autoplayer plays a drop level, reading the scene as a player reads the screen: the
/// green pad is where the subject should go, so of the connectors in reach it frees first the one
/// nearest to that pad (a freed support lets the load fall or roll towards its own side), and once
/// a connector has come apart it watches the subject fall before touching anything else. It knows
/// nothing of a level's answer; in a level without a right target it changes nothing.
class DropStrategy {
public:
    /// Game seconds the autoplayer watches a falling subject after a connector comes apart.
    static constexpr float WatchSeconds = 5.0f;

    /// The order in which connectors in reach are tried, lower first: in a drop level the horizontal
    /// distance from the connector to the nearest right target (m), or infinity (not now) when
    /// another connected connector lies nearer to it; elsewhere `cameraDepth`.
    static float Rank(const Game::Structures::Connector& connector, float cameraDepth);

    /// True in a drop level whose subject is undecided while some connector has come apart less
    /// than WatchSeconds ago (`sinceProgress`, game seconds).
    static bool ShouldWatch(float sinceProgress);
};

}  // namespace Game::Autoplay
