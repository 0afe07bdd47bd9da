#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/events/GameEvents.h"
#include "core/saves/ISaveable.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Undo {
class UndoHistory;
}

namespace Game::Progress {

/// The stars of a level: three for a win without any help, two when one kind of help was used,
/// one otherwise. The kinds are a booster (a bomb thrown), a hint and an undo. It watches the
/// level being played, fixes the stars when the level is won, and keeps the best stars of every
/// level (by build index) in the save file under "levelStars" as a saveable of the save manager;
/// a save without that key loads as no stars anywhere.
///
/// One per level scene. It registers with the save manager and reads its key when it is created
/// (after the bootstrap's load), and writes the file when a win betters a level's best.
class LevelStars : public Engine::Component, public CoreTemplate::Scripts::ISaveable {
public:
    /// Stars for a win without help.
    static constexpr std::int32_t MaxStars = 3;
    /// The save-file key of the best stars.
    static constexpr const char* SaveKey = "levelStars";

    /// Stars for a win after `kindsUsed` kinds of help: 3, 2, then 1.
    static std::int32_t StarsFor(std::int32_t kindsUsed);

    bool UsedBooster() const { return _usedBooster; }
    bool UsedHint() const { return _usedHint; }
    bool UsedUndo() const { return _usedUndo; }
    /// Kinds of help used in this level so far (0 to 3).
    std::int32_t KindsUsed() const;
    /// Stars of this level's win; 0 until it is won (and after a loss).
    std::int32_t EarnedStars() const { return _earned; }
    /// Best stars of build index `level` (0 when never won).
    std::int32_t BestStars(std::int32_t level) const;

    /// Writes "levelStars": "level:stars" pairs joined by commas, levels ascending.
    void SaveData(Engine::SaveWriter& writer) override;
    /// Reads "levelStars"; a missing key or file leaves no stars, an unreadable entry is skipped
    /// with an error that names it.
    void LoadData() override;

    static void Describe(Engine::FieldList<LevelStars>& fields);

protected:
    /// Registers with the save manager and loads the best stars.
    void Awake() override;
    /// Listens to the boosters, the undo history and the win.
    void Start() override;
    void OnDestroy() override;

private:
    void OnBombUsed();
    void OnHintUsed();
    void OnUndone();
    void OnWin(CoreTemplate::Scripts::GameStateEventType state);
    /// Parses the stored text into `_best`.
    void ReadBest(const std::string& text);

    bool _usedBooster = false;
    bool _usedHint = false;
    bool _usedUndo = false;
    std::int32_t _earned = 0;
    std::map<std::int32_t, std::int32_t> _best;  // build index → best stars
    Engine::Ref<Undo::UndoHistory> _history;
    bool _registered = false;
};

}  // namespace Game::Progress
