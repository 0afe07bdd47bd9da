#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/saves/SaveFaults.h"
#include "engine/core/Log.h"
#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {

/// The start of a save manager: loads `data` from the save file under `key`. When the key or the
/// whole file is missing, that is logged and the starting values in `data` are saved at once with
/// `saveStartingValues`; when that first save fails, nothing stored is lost (there was nothing)
/// and the manager must exist all the same, so the failure is reported to SaveFaults ("The
/// starting <what> could not be saved: ...") and the next change saves again. Any other read error is logged
/// and leaves `data` as the load left it.
template <typename Data, typename Save>
void LoadOrCreate(std::string_view key, Data& data, Save&& saveStartingValues, std::string_view what) {
    auto createStartingValues = [&] {
        try {
            saveStartingValues();
        } catch (const std::exception& error) {
            SaveFaults::Report("The starting " + std::string(what), error);
        }
    };
    try {
        Engine::SaveFile::Load(key, data);
    } catch (const Engine::SaveKeyNotFoundError& error) {
        Engine::Log::Error(std::string("Key not found: ") + error.what());
        createStartingValues();
    } catch (const Engine::SaveFileNotFoundError& error) {
        Engine::Log::Error(std::string("File not found: ") + error.what());
        createStartingValues();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("An error occurred: ") + error.what());
    }
}

}  // namespace CoreTemplate::Scripts
