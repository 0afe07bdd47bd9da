#pragma once

#include <filesystem>

#include "engine/scene/ContentDocument.h"

namespace Engine {

/// The prefab files read so far, for the whole run and every parsing thread: a prefab is read
/// again only when its file changed (pools and connectors copy the same few prefabs many times).
class PrefabCache {
public:
    /// The document of `file`, read now unless the cached copy has the file's time and size.
    static ContentDocument Read(const std::filesystem::path& file);
    /// Forgets every cached document.
    static void Clear();
};

}  // namespace Engine
