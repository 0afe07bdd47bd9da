#pragma once

#include "core/IService.h"

namespace Game::Services {

/// Decides when an interstitial advertisement may be requested and requests one. The first 300 s
/// of level-clock time are waited out once per installation (remembered in the preferences).
class AdsService : public CoreTemplate::Scripts::IService {
public:
    /// Level-clock seconds that must pass, once per installation, before the first interstitial.
    static constexpr float InterstitialShowMinTime = 300.0f;
    /// Preference key (integer): 1 once the waiting time has passed.
    static constexpr const char* InterstitialShowMinPassedKey = "InterstitialShowMinPassed";
    /// Placement name of every advertisement the game requests.
    static constexpr const char* Placement = "default";

    /// True once the waiting time has passed in this or an earlier run; remembers the moment it passes.
    bool CanShowInterstitial();
    /// Asks the ad mediation for an interstitial with the placement "default"; fire-and-forget.
    void ShowInterstitial();
    /// Nothing to release.
    void Dispose() override {}
};

}  // namespace Game::Services
