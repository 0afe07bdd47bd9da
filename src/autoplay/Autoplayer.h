#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autoplay/AutoplayStyle.h"
#include "autoplay/EscapeStrategy.h"
#include "autoplay/HintStyle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
template <typename Owner>
class FieldList;
class Button;
}  // namespace Engine

namespace Game::Structures {
class Connector;
}

namespace Game::Autoplay {

/// How one level the autoplayer played ended.
struct LevelResult {
    /// Build index of the level scene.
    std::int32_t level = 0;
    /// The level number the player was shown.
    std::int32_t displayed = 0;
    /// Won (else lost).
    bool won = false;
    /// Game seconds from the start of play to the win or the loss.
    double seconds = 0.0;
    /// Bombs thrown in the level.
    std::int32_t bombsUsed = 0;
    /// Stars the win earned (0 for a loss, or a level without a star keeper).
    std::int32_t stars = 0;
    /// Gestures made in the level, by what they were for: unscrewing drags on a connector, drags
    /// of a part out of the way, and orbiting drags on empty space (those while aiming a bomb too).
    std::int32_t unscrews = 0;
    std::int32_t partDrags = 0;
    std::int32_t orbits = 0;
    /// At the first move of the level: the screw connectors holding, and how many of them a finger
    /// could grab from that view (fewer when one is behind the structure, off screen or covered).
    std::int32_t connectorsAtStart = -1;
    std::int32_t reachableAtStart = -1;
    /// Resident memory of the process when the level ended (kilobytes; -1 where unknown), so a
    /// long run shows whether memory grows from level to level.
    std::int64_t residentKilobytes = -1;
};

/// Plays the game from launch as a person would, with one simulated finger and nothing else: it
/// reads the screen (panels, buttons, the structure seen through the main camera) and touches it
/// through the simulated touch backend, so everything it does goes through the same touch, UI and
/// ray-picking paths as a player's finger. It lives in the persistent scene and goes on level after
/// level.
///
/// Every frame, in LateUpdate (after the game has reacted to the frame), it either plays the next
/// step of the finger gesture under way (down, moves, up, pauses) or, with none under way, looks at
/// the game and starts one. What it looks at, first match wins:
///
///   Advert       an on-screen advertisement shows: wait for its close button (a rewarded one once
///                its countdown has run out, so the reward is earned), then tap it.
///   Ending       the game state is WinGame or LoseGame: the result is recorded once; when the win
///                screen's next (or replay, with replayWins) or the lose screen's replay can be
///                pressed, tap it. After levelsToPlay results the application is asked to quit
///                instead, once that button has been pressable for EndScreenFrames frames.
///   Instruction  the instruction panel is open: tap empty ground to dismiss it (the best style only;
///                the random style's first gesture closes it while acting on the level).
///   Map          no level is being played: tap the level map's play button when it can be pressed
///                (loading panels and pop-ups over it are waited out). Play starting begins a level.
///   Reward       the bomb reward offer is up: tap its button (the advertisement then plays).
///   Aiming       a bomb is being aimed: tap on the structure.
///   Stuck        no connector has come apart for StuckSeconds, or OrbitsBeforeBomb orbits in a row
///                found none in reach: tap the bomb button.
///   Watch        in an escape level, the cat walks or is carried down a ramp, or did so less than
///                EscapeStrategy::WatchSeconds ago: touch nothing (and the time does not count as
///                stuck). In a drop level, a connector came apart less than DropStrategy::WatchSeconds ago
///                and the subject is still falling: touch nothing.
///   Unscrew      a connected screw connector is in reach (it projects onto the screen away from the
///                UI, and a finger going down there picks it by the unscrew controller's own rule,
///                ConnectorTouchController::PickConnector): put the finger on it and drag DragPixels
///                over DragFrames frames, then lift. Of several, the nearest to the camera goes
///                first (in a drop level, DropStrategy's rank, which puts first moves that lost last).
///   Drag         none is in reach, the level lets parts be dragged (it has a DraggerTouchController)
///                and a part stands in front of a connected connector on the screen: put the finger
///                on the part there and drag it PartDragPixels sideways, out of the way; at most
///                DragsBeforeOrbit times in a row without a connector coming apart.
///   Orbit        none is in reach: drag OrbitPixels sideways on empty space to turn the camera.
///
/// The random style (AutoplayStyle::Random) plays like a person instead: it throws a bomb only after
/// RandomStuckSeconds without anything coming apart, and before each move it pauses a random 0 to
/// MaxPauseSeconds; then it orbits (always when nothing is in reach, else with the chance OrbitChance) by a
/// random sideways drag, or takes a connector in reach at random and drags it away from a point up to
/// FingerOffsetPoints off its centre, at a finger speed between MinFingerSpeed and MaxFingerSpeed. Its random
/// numbers come from its own generator, seeded by SetStyle, so the game's own draws are those of any other
/// run.
///
/// A button is tapped only when the UI's top-most hit at its centre is the button itself (or a
/// child), so nothing is tapped through a covering panel. All waiting counts frames or game time, so
/// a run at a fixed frame time with the same seed plays the same every time.
class Autoplayer : public Engine::Component {
public:
    /// Screen pixels a connector is dragged (a full unscrew takes 100).
    static constexpr float DragPixels = 120.0f;
    /// Frames over which the drag covers DragPixels.
    static constexpr int DragFrames = 8;
    /// Screen pixels of one orbiting drag, sideways.
    static constexpr float OrbitPixels = 90.0f;
    /// Frames over which an orbiting drag covers OrbitPixels.
    static constexpr int OrbitFrames = 6;
    /// Screen pixels a part in front of a connector is dragged sideways.
    static constexpr float PartDragPixels = 260.0f;
    /// Frames over which that drag covers PartDragPixels (slow enough for the spring to follow).
    static constexpr int PartDragFrames = 30;
    /// Part drags in a row without a connector coming apart before the autoplayer orbits instead.
    static constexpr int DragsBeforeOrbit = 3;
    /// Frames left to the game after each tap or gesture before the next decision.
    static constexpr int SettleFrames = 6;
    /// Game seconds without a connector coming apart after which a bomb is thrown.
    static constexpr float StuckSeconds = 12.0f;
    /// The same for the random style, which gives up later.
    static constexpr float RandomStuckSeconds = 30.0f;
    /// Orbits in a row without a connector in reach after which a bomb is thrown.
    static constexpr int OrbitsBeforeBomb = 12;
    /// Share of the screen's width and height kept clear at each edge when choosing where to touch.
    static constexpr float EdgeMargin = 0.08f;
    /// Frames an unanswered tap on a button waits before the same button is tapped again.
    static constexpr int RetryFrames = 60;
    /// Frames the end screen's button has been pressable before the autoplayer quits after its
    /// last level (the screen finishes opening).
    static constexpr int EndScreenFrames = 60;
    /// The finger the autoplayer uses.
    static constexpr std::int32_t FingerId = 0;
    /// Longest pause of the random style before a move, game seconds.
    static constexpr float MaxPauseSeconds = 4.0f;
    /// Chance that the random style orbits although a connector is in reach.
    static constexpr float OrbitChance = 0.25f;
    /// Slowest and fastest finger of the random style, points per second (a point is a 540th of
    /// the screen's shorter side).
    static constexpr float MinFingerSpeed = 250.0f;
    static constexpr float MaxFingerSpeed = 700.0f;
    /// Farthest the random style puts its finger from a connector's centre, points.
    static constexpr float FingerOffsetPoints = 5.0f;
    /// Shortest and longest unscrewing drag of the random style, screen pixels (a full unscrew takes 100).
    static constexpr float MinUnscrewPixels = 115.0f;
    static constexpr float MaxUnscrewPixels = 160.0f;
    /// Shortest and longest sideways orbit of the random style, points.
    static constexpr float MinOrbitPoints = 60.0f;
    static constexpr float MaxOrbitPoints = 250.0f;

    /// Levels finished so far (won or lost), in order.
    const std::vector<LevelResult>& Results() const { return _results; }
    /// What the autoplayer did in its last decision ("Map", "Unscrew", "Orbit", …; see above).
    const std::string& Activity() const { return _activity; }

    /// On the win screen press replay instead of next.
    void SetReplayWins(bool replay) { replayWins = replay; }
    /// Quit the application once this many levels have finished (0: play on).
    void SetLevelsToPlay(std::int32_t levels) { levelsToPlay = levels; }
    /// Plays in `style`, drawing its random choices from a generator seeded with `seed`
    /// (AutoplayStyle::Hint is SetHintStyle(true)).
    void SetStyle(AutoplayStyle style, std::uint32_t seed);
    /// The style it plays in.
    AutoplayStyle Style() const { return _style; }
    /// Play only what the hint shows (see HintStyle).
    void SetHintStyle(bool hint) { hintStyle = hint; }
    /// What the hint style has done so far.
    const HintStyle& HintFigures() const { return _hint; }

    /// The figures for the run report: "levels" (one object per finished level: level, displayed,
    /// outcome "won" or "lost", seconds, bombsUsed, stars, moves (unscrews and partDrags), unscrews,
    /// partDrags, orbits, connectorsAtStart, reachableAtStart), "residentKilobytesByLevel" (the process's
    /// resident memory as each level ended), "coins" (the wallet) and "gameState".
    void ReportFigures();

    static void Describe(Engine::FieldList<Autoplayer>& fields);

protected:
    /// Adds the run report's figures.
    void OnEnable() override;
    /// Removes them.
    void OnDisable() override;
    /// Plays the next finger step, or decides on the next gesture.
    void LateUpdate() override;

private:
    // One frame of a gesture.
    struct FingerStep {
        enum class Kind : std::int32_t { Down = 0, Move = 1, Up = 2, Pause = 3 };
        Kind kind = Kind::Pause;
        glm::vec2 at{0.0f};
    };

    void Decide();
    // The hint style's turn in play (HintStyle.cpp).
    void PlayHint();
    void TrackLevel();
    bool HandleAdvert();
    bool HandleEnding();
    bool HandleMenus();
    void Play();

    // Queues a tap at `at` (pixels) and the settling frames after it.
    void Tap(glm::vec2 at);
    // Queues a press at `from`, moves to `to` over `frames` frames, a lift and the settling frames.
    void Drag(glm::vec2 from, glm::vec2 to, int frames);
    // Whether a finger at `button`'s centre would press it now (shown, interactable, on top).
    bool CanPress(const Engine::Button* button) const;
    // Taps `button` if it can be pressed now, unless it was tapped less than RetryFrames ago.
    bool TapButton(const Engine::Button* button);

    // The random style's turn: pause, then orbit or unscrew a connector in reach at random.
    void PlayLikeAPerson();
    // Queues a drag from `from` to `to` at `pointsPerSecond`, with the lift and settling frames.
    void DragAtSpeed(glm::vec2 from, glm::vec2 to, float pointsPerSecond);
    // A random sideways orbit on empty space at finger speed.
    void RandomOrbit();
    float Uniform(float low, float high);
    // Screen pixels per point (a 540th of the screen's shorter side).
    float PixelsPerPoint() const;

    // Whether a finger going down at `pixel` would grab `connector` (away from the UI, on screen).
    bool Grabs(const Game::Structures::Connector& connector, glm::vec2 pixel) const;
    // Records the connectors holding and in reach, the first time it is called in a level.
    void CountStartView();
    // The connected screw connectors, and how many of them a press could grab now.
    void CountReachable(std::int32_t& connected, std::int32_t& reachable) const;
    // The nearest connected screw connector in reach and the pixel to press, if any.
    bool FindReachableConnector(glm::vec2& pixel) const;
    // Every connected screw connector in reach, with a pixel that grabs it.
    std::vector<glm::vec2> ReachablePixels(float offsetPixels);
    // A pixel where a part stands in front of a connected connector, when parts can be dragged.
    bool FindBlockingPart(glm::vec2& pixel) const;
    // A point on the screen where a press touches neither the UI, a connector nor a part.
    bool FindEmptyPoint(glm::vec2& pixel) const;
    // A point on the screen over the structure (for the bomb).
    bool FindStructurePoint(glm::vec2& pixel) const;
    bool OnScreen(glm::vec2 pixel) const;
    glm::vec2 ScreenSize() const;

    /// Press replay instead of next on the win screen.
    bool replayWins = false;
    /// Quit once this many levels have finished (0: never).
    std::int32_t levelsToPlay = 0;
    /// Play in the hint style.
    bool hintStyle = false;
    HintStyle _hint;

    std::deque<FingerStep> _steps;
    std::vector<LevelResult> _results;
    std::string _activity = "Waiting";
    bool _inLevel = false;
    LevelResult _current;
    double _levelStartTime = 0.0;
    double _lastProgressTime = 0.0;
    std::int32_t _lastDetached = 0;
    std::int32_t _orbitsInARow = 0;
    std::int32_t _dragsInARow = 0;
    std::int64_t _lastButtonTapFrame = -1000000;
    Engine::Ref<const Engine::Button> _lastButton;
    bool _quitAsked = false;
    std::int32_t _endScreenFrames = 0;
    // A tap went to the structure while aiming; the bomb counts once aiming has ended.
    bool _bombTapped = false;
    // The connector freed first in this level (its object path), and by build index the first
    // moves of the attempts that lost: a drop level's replay starts with another move.
    std::string _firstMove;
    std::map<std::int32_t, std::vector<std::string>> _lostFirstMoves;
    // Alternates the orbit direction every few orbits so the view sweeps both ways.
    std::int32_t _orbitCount = 0;
    // Follows the cat of an escape level.
    EscapeStrategy _escape;
    AutoplayStyle _style = AutoplayStyle::Best;
    std::mt19937 _random{0u};
    // The random style's next move waits until this game time (negative: no pause chosen yet).
    double _moveAt = -1.0;
};

}  // namespace Game::Autoplay
