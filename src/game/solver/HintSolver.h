#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/solver/LevelCopy.h"

namespace Game::Structures {
class Connector;
class Structure;
}  // namespace Game::Structures

namespace Game::Solver {

/// One unscrew the player made: the connector (its index in the structure's list) and the physics
/// step of the level at which it came apart.
struct Move {
    std::int32_t connector = -1;
    std::int64_t step = 0;
};

/// What one solve cost (for the benchmark and the report): CPU milliseconds spent in it over all
/// the frames it took, the frames, the copies of the level made and the physics steps run in them.
struct SolveFigures {
    double cpuMilliseconds = 0.0;
    std::int32_t frames = 0;
    std::int32_t copies = 0;
    std::int64_t steps = 0;
    bool won = false;
};

/// Finds the move to hint: a connector whose unscrewing keeps a win within reach from the level as
/// it stands. It follows the level on screen (the physics steps since the level began and every
/// connector that came apart, in order) and thinks in copies of the level (LevelCopy): a copy
/// replays the player's moves at their steps, then the search tries the connectors still holding,
/// depth first, those a finger reaches from the game's current view first (then those in front of
/// the camera, then the rest, each in list order), letting the level settle after each (until it is at rest,
/// decided, or SettleSeconds have passed). A line that ends in a win is kept; a move that loses the level (a
/// drop level's subject on the wrong target) or leaves nothing that wins is dropped.
///
/// States: Idle (nothing asked, or the line found is kept) → Thinking (a solve runs across frames,
/// at most StepsPerFrame copy steps a frame, so the frame never waits for it) → Idle again with a
/// line or with none. A solve starts when a level begins, so the first hint is usually known
/// already; a hint asked while the player has kept to the line, and the level stands still, is the
/// line's next move at no cost, otherwise the level is solved again from where it stands.
class HintSolver : public CoreTemplate::Scripts::Singleton<HintSolver> {
public:
    /// Copy physics steps run per frame of the game while thinking (a copy's step of a shipped
    /// level costs about 0.3 ms here, so a frame gives the solver about 5 ms).
    static constexpr int StepsPerFrame = 16;
    /// Budget steps a copy's load counts as.
    static constexpr int LoadSteps = 20;
    /// Copies of the level one solve may make before it gives up (the level counts as lost).
    static constexpr int MaxCopies = 40;
    /// Longest a copy waits for the level to settle after a move (game seconds).
    static constexpr float SettleSeconds = 8.0f;
    /// Steps in a row without motion after which the level counts as settled.
    static constexpr int RestSteps = 10;
    /// Longest a copy waits for the level to settle before replaying the player's first move.
    static constexpr float StartSettleSeconds = 3.0f;

    /// The answer to a hint request: the connector to unscrew, or nullptr when no move wins.
    using Answer = std::function<void(Game::Structures::Connector*)>;

    /// Asks for the move to hint. `answer` runs now when it is known, else in the frame the solve
    /// ends.
    void RequestHint(Answer answer);
    /// Whether a solve is under way.
    bool Thinking() const { return _thinking; }
    /// The figures of every solve so far, in order.
    const std::vector<SolveFigures>& Solves() const { return _solves; }
    /// The figures of the solve that answered the last request; a request answered from the line
    /// found earlier costs nothing and reads as an empty record.
    const SolveFigures& LastAnswerCost() const { return _lastAnswerCost; }
    /// CPU milliseconds behind each answer given, in order: the solve that answered it (a request
    /// that waited for a solve already under way counts that solve whole), 0 for an answer that
    /// needed none.
    const std::vector<double>& AnswerMilliseconds() const { return _answerMilliseconds; }
    /// The moves the player made in this level.
    const std::vector<Move>& Moves() const { return _moves; }

protected:
    /// Counts the level's physics steps.
    void FixedUpdate() override;
    /// Follows the level: a new structure starts a new level (and a solve).
    void Update() override;
    void OnDisable() override;

private:
    void FollowLevel();
    void OnConnectorDetached();
    void StartSolve();
    Engine::Routine Solve();
    // Steps a copy, pausing for the next frame whenever this frame's budget is spent.
    Engine::Routine Advance(LevelCopy& copy, std::int64_t steps, bool stopAtRest);
    Engine::Routine Settle(LevelCopy& copy, float seconds);
    Engine::Routine Rebuild(std::unique_ptr<LevelCopy>& copy, const std::vector<std::int32_t>& prefix);
    Engine::Routine Spend(int steps);
    // The connectors still holding in `copy`, those the player can reach from the view first.
    std::vector<std::int32_t> Candidates(const LevelCopy& copy) const;
    // The first connector still holding that a finger reaches from the view (else the first one).
    Game::Structures::Connector* NearestToHand() const;
    // Whether a finger reaches `connector` from the game's view now.
    bool LiveReachable(const Game::Structures::Connector& connector) const;
    // 0 reachable from the game's view, 1 in front of the camera but hidden, 2 behind it.
    int Reach(const LevelCopy& copy, std::int32_t index) const;
    // The next move of the line, when the player has kept to it and the level stands still.
    std::optional<std::int32_t> FromLine() const;
    void Answered(std::optional<std::int32_t> move, const SolveFigures& cost);

    Engine::Ref<Game::Structures::Structure> _structure;
    LevelSource _source;
    std::vector<Move> _moves;
    std::vector<bool> _connected;
    std::int64_t _steps = 0;
    std::vector<Answer> _waiting;
    bool _thinking = false;
    // The line found by the last solve, from the moves made when it began.
    std::vector<std::int32_t> _line;
    std::size_t _lineBase = 0;
    bool _lineKnown = false;
    bool _lineWins = false;
    // The solve under way: the moves it started from, its budget and its costs.
    std::size_t _solveBase = 0;
    std::int64_t _solveSteps = 0;  // the level's physics steps when the solve began
    int _budget = 0;
    SolveFigures _figures;
    double _sliceStart = 0.0;
    std::vector<SolveFigures> _solves;
    SolveFigures _lastAnswerCost;
    std::vector<double> _answerMilliseconds;
    std::int64_t _solveGeneration = 0;
    Engine::RoutineHandle _solving;
};

}  // namespace Game::Solver
