/*
 * Keeps the one advertising backend in a function-local static and ties it to the frame loop.
 * Current makes a LocalAdMediation when the slot is empty, while RequestUpdates asks the current
 * world for a system that calls Update after each late update and cancels undelivered completions
 * when it is destroyed.
 */
#include "engine/sdk/AdMediation.h"

#include "engine/core/World.h"
#include "engine/sdk/LocalAdMediation.h"

namespace Engine {
namespace {

std::unique_ptr<AdMediation>& Slot() {
    static std::unique_ptr<AdMediation> mediation;
    return mediation;
}

// Drives the backend from the frame loop of the world that asked for an advertisement.
class AdMediationSystem : public WorldSystem {
public:
    explicit AdMediationSystem(World&) {}
    ~AdMediationSystem() override {
        // CurrentIfMade keeps a world's teardown from creating a backend that has nothing to
        // cancel.
        if (AdMediation* mediation = AdMediation::CurrentIfMade())
            mediation->CancelPending();
    }
    void AfterLateUpdate() override {
        if (AdMediation* mediation = AdMediation::CurrentIfMade())
            mediation->Update();
    }
};

}  // namespace

AdMediation& AdMediation::Current() {
    auto& mediation = Slot();
    if (!mediation)
        mediation = std::make_unique<LocalAdMediation>();
    return *mediation;
}

AdMediation* AdMediation::CurrentIfMade() {
    return Slot().get();
}

void AdMediation::SetCurrent(std::unique_ptr<AdMediation> mediation) {
    Slot() = std::move(mediation);
}

void AdMediation::RequestUpdates() {
    if (World::HasCurrent())
        World::Current().GetSystem<AdMediationSystem>();
}

}  // namespace Engine
