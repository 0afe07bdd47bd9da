#include "engine/sdk/Analytics.h"

#include "engine/core/WorldContext.h"

#include "engine/sdk/LocalAnalytics.h"

namespace Engine {
namespace {
// Each isolated world has its own backend, so a copy of a level never reports to the game's.
std::unique_ptr<Analytics>& Slot() {
    return WorldLocal<std::unique_ptr<Analytics>>::Get();
}
}  // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

Analytics& Analytics::Current() {
    auto& analytics = Slot();
    if (!analytics)
        analytics = std::make_unique<LocalAnalytics>();
    return *analytics;
}

void Analytics::SetCurrent(std::unique_ptr<Analytics> analytics) {
    Slot() = std::move(analytics);
}

}  // namespace Engine
