#include "game/solver/HintSolver.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/scenarios/DemolishScenario.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Solver {

using CoreTemplate::Scripts::StructureEventBus;
using CoreTemplate::Scripts::StructureEventType;
using Game::Structures::Connector;
using Game::Structures::Structure;

namespace {

// CPU seconds of this thread (wall seconds where the platform has no thread clock).
double CpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

int StepsFor(float seconds) {
    return static_cast<int>(seconds / LevelCopy::StepSeconds + 0.5f);
}

}  // namespace

void HintSolver::FixedUpdate() {
    ++_steps;
}

void HintSolver::Update() {
    FollowLevel();
}

void HintSolver::OnDisable() {
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, this,
                                   &HintSolver::OnConnectorDetached);
    _thinking = false;
}

void HintSolver::FollowLevel() {
    // A copy of a level never thinks out hints of its own.
    if (GetWorld().IsIsolated())
        return;
    Structure* structure = Structure::Existing();
    if (structure == _structure.Get())
        return;
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, this,
                                   &HintSolver::OnConnectorDetached);
    _structure = Engine::Ref<Structure>(structure);
    _moves.clear();
    _steps = 0;
    _lineKnown = false;
    _line.clear();
    ++_solveGeneration;
    StopRoutine(_solving);
    _thinking = false;
    _waiting.clear();
    if (!structure)
        return;
    const Engine::Scene* scene = structure->Owner().GetScene();
    _source = LevelSource{};
    _source.buildIndex = scene ? scene->BuildIndex() : -1;
    _source.scenePath = scene ? scene->Path() : std::string();
    _source.dataDirectory = Engine::Application::DataDirectory();
    _source.random = Engine::Random::CurrentStreams();
    _connected.clear();
    for (const auto& ref : structure->Connectors()) {
        const Connector* connector = ref.Get();
        _connected.push_back(connector && connector->IsConnected());
    }
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, this,
                                 &HintSolver::OnConnectorDetached);
    // Thought out while the player looks at the level, so the first hint is there at once (a level
    // that cannot be lost needs no thinking).
    const Game::Scenarios::ScenarioManager* manager = Game::Scenarios::ScenarioManager::Existing();
    if (!(manager && dynamic_cast<const Game::Scenarios::DemolishScenario*>(manager->CurrentScenario())))
        StartSolve();
}

void HintSolver::OnConnectorDetached() {
    const Structure* structure = _structure.Get();
    if (!structure)
        return;
    const auto& list = structure->Connectors();
    _connected.resize(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Connector* connector = list[i].Get();
        const bool connected = connector && connector->IsConnected();
        if (_connected[i] && !connected)
            _moves.push_back({static_cast<std::int32_t>(i), _steps});
        _connected[i] = connected;
    }
}

void HintSolver::RequestHint(Answer answer) {
    FollowLevel();
    const Game::Scenarios::ScenarioManager* manager = Game::Scenarios::ScenarioManager::Existing();
    const bool decided = manager && manager->CurrentScenario() && manager->CurrentScenario()->IsComplete();
    if (!_structure.Get() || decided) {
        _lastAnswerCost = {};
        _answerMilliseconds.push_back(0.0);
        answer(nullptr);
        return;
    }
    // A level that cannot be lost (demolition: every counted connector out wins) keeps a win
    // within reach whatever is unscrewed: the move is the one nearest to hand, with no lookahead.
    if (manager && dynamic_cast<const Game::Scenarios::DemolishScenario*>(manager->CurrentScenario())) {
        _lastAnswerCost = {};
        _answerMilliseconds.push_back(0.0);
        answer(NearestToHand());
        return;
    }
    if (const std::optional<std::int32_t> next = FromLine()) {
        _lastAnswerCost = {};
        _answerMilliseconds.push_back(0.0);
        answer(_structure->Connectors()[static_cast<std::size_t>(*next)].Get());
        return;
    }
    _waiting.push_back(std::move(answer));
    // A solve under way from the moves made so far answers this request too.
    if (!_thinking || _solveBase != _moves.size())
        StartSolve();
}

Connector* HintSolver::NearestToHand() const {
    const Structure* structure = _structure.Get();
    if (!structure)
        return nullptr;
    // Reachable and still first (a swinging part is hard to hold), then reachable, then any.
    Connector* reachable = nullptr;
    Connector* first = nullptr;
    for (const auto& ref : structure->Connectors()) {
        Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected() || !connector->Owner().ActiveInHierarchy())
            continue;
        if (!first)
            first = connector;
        if (!LiveReachable(*connector))
            continue;
        bool still = true;
        for (const auto& body : connector->AttachedBodies()) {
            if (const Engine::RigidBody* live = body.Get();
                live && !live->IsKinematic() && glm::length(live->Velocity()) > LevelCopy::RestSpeed)
                still = false;
        }
        if (still)
            return connector;
        if (!reachable)
            reachable = connector;
    }
    return reachable ? reachable : first;
}

bool HintSolver::LiveReachable(const Connector& connector) const {
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!camera)
        return true;
    const glm::vec3 screen = camera->WorldToScreenPoint(connector.GetTransform().Position());
    const glm::vec2 size = camera->ScreenSize();
    if (screen.z <= 0.0f || screen.x < 0.0f || screen.y < 0.0f || screen.x > size.x || screen.y > size.y)
        return false;
    // What a finger there would grab, by the unscrew controller's own rule (hit circles first).
    return Game::Interaction::ConnectorTouchController::PickConnector(GetWorld(), *camera,
                                                                      glm::vec2(screen)) == &connector;
}

int HintSolver::Reach(const LevelCopy& copy, std::int32_t index) const {
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    if (!camera)
        return 0;
    const glm::vec3 screen = camera->WorldToScreenPoint(copy.ConnectorPosition(index));
    if (screen.z <= 0.0f)
        return 2;
    const glm::vec2 size = camera->ScreenSize();
    if (screen.x < 0.0f || screen.y < 0.0f || screen.x > size.x || screen.y > size.y)
        return 1;
    return copy.RayPicks(index, camera->ScreenPointToRay(glm::vec2(screen))) ? 0 : 1;
}

std::vector<std::int32_t> HintSolver::Candidates(const LevelCopy& copy) const {
    std::vector<std::int32_t> candidates = copy.ConnectedConnectors();
    std::vector<std::pair<int, std::int32_t>> ranked;
    for (std::int32_t index : candidates)
        ranked.emplace_back(Reach(copy, index), index);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ranked.size(); ++i)
        candidates[i] = ranked[i].second;
    return candidates;
}

std::optional<std::int32_t> HintSolver::FromLine() const {
    const Structure* structure = _structure.Get();
    if (!_lineKnown || _thinking || !structure || _moves.size() < _lineBase)
        return std::nullopt;
    const std::size_t kept = _moves.size() - _lineBase;
    if (!_lineWins || kept >= _line.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kept; ++i) {
        if (_moves[_lineBase + i].connector != _line[i])
            return std::nullopt;
    }
    // Moving parts may still take the level off the line; it is thought out again then.
    if (!WorldAtRest(GetWorld()))
        return std::nullopt;
    const std::int32_t next = _line[kept];
    const Connector* connector = structure->Connectors()[static_cast<std::size_t>(next)].Get();
    if (!connector || !connector->IsConnected())
        return std::nullopt;
    // A move out of reach while another is in reach is thought out again from this view.
    if (!LiveReachable(*connector)) {
        for (const auto& ref : structure->Connectors()) {
            if (const Connector* other = ref.Get(); other && other->IsConnected() && LiveReachable(*other))
                return std::nullopt;
        }
    }
    return next;
}

void HintSolver::StartSolve() {
    ++_solveGeneration;
    StopRoutine(_solving);
    _thinking = true;
    _solveBase = _moves.size();
    _solveSteps = _steps;
    _solving = StartRoutine(Solve());
}

void HintSolver::Answered(std::optional<std::int32_t> move, const SolveFigures& cost) {
    _lastAnswerCost = cost;
    Connector* connector = nullptr;
    if (const Structure* structure = _structure.Get(); move && structure)
        connector = structure->Connectors()[static_cast<std::size_t>(*move)].Get();
    std::vector<Answer> waiting = std::move(_waiting);
    _waiting.clear();
    for (Answer& answer : waiting) {
        _answerMilliseconds.push_back(cost.cpuMilliseconds);
        answer(connector);
    }
}

Engine::Routine HintSolver::Spend(int steps) {
    _budget += steps;
    if (_budget < StepsPerFrame)
        co_return;
    _budget = 0;
    _figures.cpuMilliseconds += (CpuSeconds() - _sliceStart) * 1000.0;
    co_await Engine::NextFrame{};
    ++_figures.frames;
    _sliceStart = CpuSeconds();
}

Engine::Routine HintSolver::Advance(LevelCopy& copy, std::int64_t steps, bool stopAtRest) {
    int still = 0;
    for (std::int64_t i = 0; i < steps && copy.Result() == Outcome::Undecided; ++i) {
        copy.Step();
        ++_figures.steps;
        co_await Spend(1);
        if (stopAtRest) {
            still = copy.AtRest() ? still + 1 : 0;
            if (still >= RestSteps)
                break;
        }
    }
}

Engine::Routine HintSolver::Settle(LevelCopy& copy, float seconds) {
    co_await Advance(copy, StepsFor(seconds), true);
}

Engine::Routine HintSolver::Rebuild(std::unique_ptr<LevelCopy>& copy,
                                    const std::vector<std::int32_t>& prefix) {
    copy.reset();
    co_await Spend(LoadSteps);
    copy = std::make_unique<LevelCopy>(_source);
    ++_figures.copies;
    // The player's moves at their own steps (time at rest does not matter and is skipped), then
    // the line so far, each let to settle.
    std::int64_t at = 0;
    const std::vector<Move> played(_moves.begin(), _moves.begin() + static_cast<std::ptrdiff_t>(_solveBase));
    for (std::size_t i = 0; i < played.size(); ++i) {
        const std::int64_t gap = i == 0 ? StepsFor(StartSettleSeconds) : played[i].step - at;
        co_await Advance(*copy, gap, true);
        at = played[i].step;
        copy->Unscrew(played[i].connector);
    }
    if (!played.empty())
        co_await Advance(*copy, _solveSteps - at, true);
    for (std::int32_t move : prefix) {
        if (copy->Result() != Outcome::Undecided)
            break;
        co_await Settle(*copy, SettleSeconds);
        copy->Unscrew(move);
    }
    co_await Settle(*copy, SettleSeconds);
}

Engine::Routine HintSolver::Solve() {
    const std::int64_t generation = _solveGeneration;
    _figures = {};
    _budget = 0;
    _sliceStart = CpuSeconds();

    // Depth first: `tried[d]` is the next candidate to try at depth d (a prefix of length d).
    struct Node {
        std::vector<std::int32_t> candidates;
        std::size_t next = 0;
    };
    std::vector<std::int32_t> prefix;
    std::vector<Node> nodes;
    std::unique_ptr<LevelCopy> copy;
    std::optional<std::vector<std::int32_t>> found;
    bool fresh = false;  // `copy` stands at the end of `prefix`, settled
    try {
        co_await Rebuild(copy, prefix);
        fresh = true;
        while (generation == _solveGeneration) {
            if (fresh) {
                if (copy->Result() == Outcome::Won) {
                    found = prefix;
                    break;
                }
                nodes.push_back(
                    {copy->Result() == Outcome::Lost ? std::vector<std::int32_t>{} : Candidates(*copy)});
            }
            // The deepest node with a candidate left; the ones without are dead ends.
            while (!nodes.empty() && nodes.back().next >= nodes.back().candidates.size()) {
                nodes.pop_back();
                if (!prefix.empty())
                    prefix.pop_back();
                fresh = false;
            }
            if (nodes.empty() || _figures.copies >= MaxCopies)
                break;
            const std::int32_t move = nodes.back().candidates[nodes.back().next++];
            if (!fresh)
                co_await Rebuild(copy, prefix);
            if (generation != _solveGeneration)
                break;
            prefix.push_back(move);
            copy->Unscrew(move);
            co_await Settle(*copy, SettleSeconds);
            fresh = true;
        }
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("The hint solver could not copy the level: ") + error.what());
    }
    copy.reset();
    _figures.cpuMilliseconds += (CpuSeconds() - _sliceStart) * 1000.0;
    if (generation != _solveGeneration)
        co_return;  // the level changed, or a newer solve took over
    _figures.won = found.has_value();
    _solves.push_back(_figures);
    _thinking = false;
    _lineKnown = true;
    _lineWins = found.has_value() && !found->empty();
    _line = found.value_or(std::vector<std::int32_t>{});
    _lineBase = _solveBase;
    std::optional<std::int32_t> move;
    if (_lineWins)
        move = _line.front();
    // Moves made while thinking leave the line behind: those waiting are answered from a new solve.
    if (!_waiting.empty() && _moves.size() != _solveBase) {
        StartSolve();
        co_return;
    }
    Answered(move, _figures);
}

}  // namespace Game::Solver

BOLTFALL_REGISTER_COMPONENT(Game::Solver::HintSolver)
