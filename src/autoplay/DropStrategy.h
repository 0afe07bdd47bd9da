#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Structures {
class Connector;
}

namespace Game::Autoplay {

/// How the autoplayer plays a drop level, reading the scene as a player reads the screen. It looks
/// at the pieces the subject rests or leans on and at what lies straight below the subject, and
/// frees, in this order of preference:
///
///   Drop      a piece under the subject when the first thing straight below it is a right target
///             (the subject drops onto it);
///   Release   a piece beside the subject, the one holding it back (it rolls on);
///   Other     a piece the subject does not touch;
///   Risky     a piece under the subject above anything else (a wrong target, the ground, stone).
///
/// Within a kind, the piece nearest to a right target goes first. Only the best connector of all is
/// taken, even when others are in reach (the camera turns until that one is), and once one has come
/// apart it watches the subject before touching anything else. A first move that lost the level
/// before goes after every other, so a replay tries something else. It knows nothing of a level's
/// answer; in a level without a right target it changes nothing.
class DropStrategy {
public:
    /// Game seconds the autoplayer watches a falling subject after a connector comes apart.
    static constexpr float WatchSeconds = 5.0f;
    /// How far beyond the subject's surface a piece still counts as touching it (m).
    static constexpr float TouchMargin = 0.05f;
    /// Rank distance between two kinds of piece: more than any distance to a target in a level (m).
    static constexpr float KindStep = 1000.0f;
    /// Rank added to a first move that lost before: more than any kind.
    static constexpr float LostStep = 10.0f * KindStep;

    /// The kinds of piece above, in their normal order of preference.
    enum class Kind : std::int32_t { Drop = 0, Release = 1, Other = 2, Risky = 3 };

    /// The kind of the piece `connector` holds, as the subject now lies.
    static Kind KindOf(const Game::Structures::Connector& connector);

    /// The order in which connectors in reach are tried, lower first: in a drop level the kind of
    /// the piece times KindStep plus the horizontal distance from the connector to the nearest right
    /// target (m), plus LostStep before any connector has come apart when the connector's object
    /// path is among `lostFirstMoves`; infinity (not now) when another connected connector ranks
    /// better; elsewhere `cameraDepth`.
    static float Rank(const Game::Structures::Connector& connector, float cameraDepth,
                      const std::vector<std::string>& lostFirstMoves = {});

    /// The object path of a connector of the structure that has come apart ("" when none has).
    static std::string FirstDetached();

    /// True in a drop level whose subject is undecided while some connector has come apart less
    /// than WatchSeconds ago (`sinceProgress`, game seconds).
    static bool ShouldWatch(float sinceProgress);
};

}  // namespace Game::Autoplay
