#include "game/progress/LevelStars.h"

#include <exception>
#include <sstream>

#include "core/ServiceLocator.h"
#include "core/saves/NewSaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/storage/SaveFile.h"
#include "game/flow/SceneController.h"
#include "game/undo/UndoHistory.h"

namespace Game::Progress {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::NewSaveManager;
using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;
using CoreTemplate::Scripts::SaveEventBus;
using CoreTemplate::Scripts::SaveEventType;
using CoreTemplate::Scripts::ServiceLocator;

std::int32_t LevelStars::StarsFor(std::int32_t kindsUsed) {
    if (kindsUsed <= 0)
        return MaxStars;
    return kindsUsed == 1 ? MaxStars - 1 : 1;
}

std::int32_t LevelStars::KindsUsed() const {
    return (_usedBooster ? 1 : 0) + (_usedHint ? 1 : 0) + (_usedUndo ? 1 : 0);
}

std::int32_t LevelStars::BestStars(std::int32_t level) const {
    auto it = _best.find(level);
    return it == _best.end() ? 0 : it->second;
}

void LevelStars::Awake() {
    if (ServiceLocator::HasService<NewSaveManager>()) {
        ServiceLocator::GetService<NewSaveManager>().RegisterSaveable(*this);
        _registered = true;
    }
    // The bootstrap's load ran before this component was made: it reads its key itself.
    LoadData();
}

void LevelStars::OnDestroy() {
    // When the level's bootstrap went first, its manager already forgot every saveable.
    if (_registered && ServiceLocator::HasService<NewSaveManager>())
        ServiceLocator::GetService<NewSaveManager>().UnregisterSaveable(*this);
}

void LevelStars::Start() {
    PerksEventBus::Subscribe(PerksEventType::UseBomb, this, &LevelStars::OnBombUsed);
    PerksEventBus::Subscribe(PerksEventType::UseHint, this, &LevelStars::OnHintUsed);
    GameStateEventBus::Subscribe(GameStateEventType::WinGame, this, &LevelStars::OnWin);
    if (Undo::UndoHistory* history = GetWorld().FindFirst<Undo::UndoHistory>(Engine::Include::Inactive)) {
        _history = Engine::Ref<Undo::UndoHistory>(history);
        history->OnUndone.Add(this, &LevelStars::OnUndone);
    }
}

void LevelStars::OnBombUsed() {
    _usedBooster = true;
}

void LevelStars::OnHintUsed() {
    _usedHint = true;
}

void LevelStars::OnUndone() {
    _usedUndo = true;
}

void LevelStars::OnWin(GameStateEventType) {
    if (_earned > 0)
        return;  // one win per level
    _earned = StarsFor(KindsUsed());
    const Flow::SceneController* loader = Flow::SceneController::Existing();
    if (!loader)
        return;
    const std::int32_t level = loader->LevelToLoad();
    if (_earned <= BestStars(level))
        return;
    _best[level] = _earned;
    if (_registered)
        SaveEventBus::Publish(SaveEventType::Immediately);
}

void LevelStars::SaveData(Engine::SaveWriter& writer) {
    std::string text;
    for (const auto& [level, stars] : _best)
        text += (text.empty() ? "" : ",") + std::to_string(level) + ":" + std::to_string(stars);
    writer.Write(SaveKey, text);
}

void LevelStars::LoadData() {
    std::string text;
    try {
        if (!Engine::SaveFile::HasKey(SaveKey))
            return;  // a save from before stars, or none: no stars yet
        Engine::SaveFile::Load(SaveKey, text);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("The save file's \"") + SaveKey + "\" could not be read (" +
                           error.what() + "); every level starts without stars.");
        return;
    }
    ReadBest(text);
}

void LevelStars::ReadBest(const std::string& text) {
    _best.clear();
    std::stringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const std::size_t colon = entry.find(':');
        try {
            if (colon == std::string::npos)
                throw std::invalid_argument("no colon");
            std::size_t used = 0;
            const int level = std::stoi(entry.substr(0, colon), &used);
            const std::string starsText = entry.substr(colon + 1);
            std::size_t usedStars = 0;
            const int stars = std::stoi(starsText, &usedStars);
            if (used != colon || usedStars != starsText.size() || stars < 0 || stars > MaxStars)
                throw std::invalid_argument("out of range");
            _best[level] = stars;
        } catch (const std::exception&) {
            Engine::Log::Error(std::string("The save file's \"") + SaveKey + "\" has an unreadable entry \"" +
                               entry + "\" (expected level:stars with 0 to 3 stars); it is skipped.");
        }
    }
}

void LevelStars::Describe(Engine::FieldList<LevelStars>&) {}

}  // namespace Game::Progress

BOLTFALL_REGISTER_COMPONENT(Game::Progress::LevelStars)
