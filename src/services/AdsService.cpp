#include "services/AdsService.h"

#include "engine/core/Time.h"
#include "engine/sdk/AdMediation.h"
#include "engine/storage/Preferences.h"

namespace Game::Services {

bool AdsService::CanShowInterstitial() {
    if (Engine::Preferences::GetInt(InterstitialShowMinPassedKey, 0) == 1)
        return true;
    if (Engine::Time::LevelTime() < InterstitialShowMinTime)
        return false;
    // Written without a flush: the store writes it at the latest when the application quits.
    Engine::Preferences::SetInt(InterstitialShowMinPassedKey, 1);
    return true;
}

void AdsService::ShowInterstitial() {
    Engine::AdMediation::Current().ShowInterstitial(Placement);
}

}  // namespace Game::Services
