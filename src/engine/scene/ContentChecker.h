#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneParser.h"

namespace Engine {

/// A content file loaded cleanly into a scratch world, handed to the extra checks.
class CheckedFile {
public:
    CheckedFile(std::string file, World& world, Scene& scene, std::vector<ContentProblem>& problems)
        : _file(std::move(file)), _world(world), _scene(scene), _problems(problems) {}

    /// The file as shown in messages ("scenes/level1.json").
    const std::string& File() const { return _file; }
    /// The scratch world the file was loaded into (its components are awake).
    World& GetWorld() const { return _world; }
    /// The scene holding the file's objects (a prefab's one root is its only root).
    Scene& GetScene() const { return _scene; }
    /// Whether the file is a prefab (under "prefabs/" of the content folder), not a scene.
    bool IsPrefab() const { return _file.rfind("prefabs/", 0) == 0; }
    /// Whether `object` comes from this file (not from the scratch world's other scenes).
    bool Holds(const SceneObject& object) const { return object.GetScene() == &_scene; }
    /// Reports a problem on `object`; `field` names what is wrong ("Game.Structures.Connector.radius").
    void Report(const SceneObject& object, std::string field, std::string message) const {
        _problems.push_back({_file, object.Path(), std::move(field), std::move(message)});
    }

private:
    std::string _file;
    World& _world;
    Scene& _scene;
    std::vector<ContentProblem>& _problems;
};

/// A check of a loaded file that the file format alone cannot express ("a screw connector whose
/// box reaches no part"). Reports through CheckedFile::Report.
using ContentCheck = std::function<void(const CheckedFile&)>;

/// Validates content files: each is parsed and built into a fresh scratch world (with every
/// problem of the file collected, not only the first), then the registered extra checks run on
/// the files that loaded cleanly.
class ContentChecker {
public:
    /// Paths are relative to `contentRoot` (the folder of build.json, scenes/ and prefabs/).
    explicit ContentChecker(std::filesystem::path contentRoot);

    /// Checks `files` (absolute, relative to the working directory, or relative to the content
    /// folder); none given: every scene of the build and every prefab under prefabs/.
    std::vector<ContentProblem> Check(const std::vector<std::filesystem::path>& files = {}) const;
    /// Every scene of the build list, then every prefab under prefabs/ in name order.
    std::vector<std::filesystem::path> DefaultFiles(std::vector<ContentProblem>& problems) const;

    /// Adds an extra check under a unique name (a second check of the same name replaces the first).
    static void AddCheck(const std::string& name, ContentCheck check);
    /// Removes a check (tests that added one).
    static void RemoveCheck(const std::string& name);

private:
    std::vector<ContentProblem> CheckFile(const std::filesystem::path& file) const;

    std::filesystem::path _contentRoot;
};

}  // namespace Engine

/// Registers an extra content check from a .cpp file: BOLTFALL_REGISTER_CONTENT_CHECK("screws reach parts",
/// Fn)
#define BOLTFALL_REGISTER_CONTENT_CHECK(name, function)                     \
    namespace {                                                             \
    [[maybe_unused]] const bool BOLTFALL_CONCAT(content_check_, __LINE__) = \
        (::Engine::ContentChecker::AddCheck(name, function), true);         \
    }
