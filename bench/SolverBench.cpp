// The hint solver on the shipped levels, as the autoplayer's hint style plays them (it asks a hint
// whenever the level is at rest and unscrews only what the hint shows):
// - BM_HintSolver/<level>: one level played to its end. Counters: hints (answers given), the median
//   and worst CPU milliseconds behind one answer (the solve that answered it, counted whole over the
//   frames it was spread across; 0 for an answer read off the line found before, or in a level that
//   cannot be lost), solves (every solve, the one at the start of the level included), the median
//   and worst CPU milliseconds of one solve, and the most frames one solve was spread across.
//   The solver never runs more than HintSolver::StepsPerFrame copy steps in one frame of the game.
//
// Frames step a fixed 1/60 s. Each level session starts from a fresh data directory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "AutoplaySession.h"
#include "autoplay/Autoplayer.h"
#include "engine/platform/Platform.h"
#include "game/solver/HintSolver.h"

namespace {

using Bench::AutoplaySession;
using Bench::FrameLimit;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

void BM_HintSolver(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    std::vector<double> answers;
    std::vector<double> solves;
    double framesPerSolve = 0.0;
    bool won = true;
    for (auto _ : state) {
        AutoplaySession session(std::make_unique<Engine::HeadlessPlatform>(), level);
        session.autoplayer->SetHintStyle(true);
        for (int frame = 0; frame < FrameLimit && session.autoplayer->Results().empty(); ++frame)
            session.Step();
        won = won && !session.autoplayer->Results().empty() && session.autoplayer->Results().front().won;
        if (const Game::Solver::HintSolver* solver = Game::Solver::HintSolver::Existing()) {
            answers.insert(answers.end(), solver->AnswerMilliseconds().begin(),
                           solver->AnswerMilliseconds().end());
            for (const Game::Solver::SolveFigures& solve : solver->Solves()) {
                solves.push_back(solve.cpuMilliseconds);
                framesPerSolve = std::max(framesPerSolve, static_cast<double>(solve.frames));
            }
        }
    }
    state.counters["hints"] = static_cast<double>(answers.size()) / static_cast<double>(state.iterations());
    state.counters["hint_median_ms"] = Median(answers);
    state.counters["hint_worst_ms"] = Worst(answers);
    state.counters["solves"] = static_cast<double>(solves.size()) / static_cast<double>(state.iterations());
    state.counters["solve_median_ms"] = Median(solves);
    state.counters["solve_worst_ms"] = Worst(solves);
    state.counters["solve_max_frames"] = framesPerSolve;
    state.counters["won"] = won ? 1.0 : 0.0;
}
BENCHMARK(BM_HintSolver)->DenseRange(1, 9)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
