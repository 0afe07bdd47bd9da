#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

/// The scenes of the build by index, from content/build.json: {"scenes": ["scenes/first.json", ...]}.
/// Index 0 is the scene the game starts in; paths are relative to the content directory.
class BuildList {
public:
    BuildList() = default;
    explicit BuildList(std::vector<std::string> scenes) : _scenes(std::move(scenes)) {}

    /// Reads a build list; throws SceneLoadError naming the file for a missing or malformed one.
    static BuildList Load(const std::filesystem::path& file);

    /// Number of scenes in the build.
    std::int32_t Count() const { return static_cast<std::int32_t>(_scenes.size()); }
    /// Whether `buildIndex` names a scene of the build.
    bool Contains(std::int32_t buildIndex) const { return buildIndex >= 0 && buildIndex < Count(); }
    /// The scene file of `buildIndex`, relative to the content directory (the index must be valid).
    const std::string& ScenePath(std::int32_t buildIndex) const {
        return _scenes.at(static_cast<std::size_t>(buildIndex));
    }
    const std::vector<std::string>& Scenes() const { return _scenes; }

private:
    std::vector<std::string> _scenes;
};

}  // namespace Engine
