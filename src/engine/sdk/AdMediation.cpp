#include "engine/sdk/AdMediation.h"

#include "engine/core/World.h"
#include "engine/core/WorldContext.h"
#include "engine/sdk/LocalAdMediation.h"

namespace Engine {
namespace {

// Each isolated world has its own backend, so a copy of a level never shows the player an advert.
std::unique_ptr<AdMediation>& Slot() {
    return WorldLocal<std::unique_ptr<AdMediation>>::Get();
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
