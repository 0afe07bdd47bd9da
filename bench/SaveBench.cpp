// One announced wallet adjustment, which saves the wallet synchronously (read the file, replace the
// key, write a temporary file, rename it over the old one), with and without flushing to the disk.

#include <benchmark/benchmark.h>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/testing/TestWorld.h"

namespace {

void WalletAdjustmentWithSave(benchmark::State& state) {
    const bool durable = state.range(0) != 0;
    Engine::Testing::TestWorld world;
    Engine::Log::SetEchoLevel(Engine::LogLevel::Error);
    CoreTemplate::Scripts::CurrencyEventBus::Clear();
    CoreTemplate::Scripts::PerksEventBus::Clear();
    Engine::AtomicFile::SetDurable(durable);
    {
        // A save file of realistic size: the wallet beside the booster inventory.
        CoreTemplate::Scripts::CurrencySaveManager wallet;
        CoreTemplate::Scripts::PerksSaveManager perks;
        world.Logs().Clear();
        for (auto _ : state) {
            wallet.CurrencySaveData().AdjustMoney(1, false);
        }
        benchmark::DoNotOptimize(wallet.CurrencySaveData().Money());
    }
    Engine::AtomicFile::SetDurable(true);
    CoreTemplate::Scripts::CurrencyEventBus::Clear();
    CoreTemplate::Scripts::PerksEventBus::Clear();
    state.SetLabel(durable ? "flushed to disk" : "no flush");
}

}  // namespace

BENCHMARK(WalletAdjustmentWithSave)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
