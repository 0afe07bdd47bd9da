#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

/// A scene or prefab file read into JSON, or why it could not be.
struct ContentDocument {
    /// Null when the file could not be read. Shared with the prefab cache, which never lets a
    /// parse move values out of it.
    std::shared_ptr<nlohmann::json> json;
    std::string error;
    /// The file does not exist (as opposed to being unreadable or malformed).
    bool missing = false;
};

/// Parses `text` (the quick reader first, nlohmann's parser for what it turns down), with nesting
/// bounded by SceneParser::MaxNesting.
ContentDocument ParseContentText(std::string_view text);
/// Reads and parses `file`.
ContentDocument ReadContentFile(const std::filesystem::path& file);

}  // namespace Engine
