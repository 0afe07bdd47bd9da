#pragma once

#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {

/// An object whose values the save manager writes into the save file.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    /// Writes every value of this object under its own key; neither commits nor closes `writer`.
    virtual void SaveData(Engine::SaveWriter& writer) = 0;
    /// Reads this object's values back from the save file by itself, or does nothing.
    virtual void LoadData() = 0;
};

}  // namespace CoreTemplate::Scripts
