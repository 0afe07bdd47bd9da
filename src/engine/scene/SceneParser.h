#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ContentProblem.h"
#include "engine/scene/SceneDescription.h"

namespace Engine {

/// What parsing a file gave: the description and every problem found. The description is only
/// fit to build when there are no problems.
struct ParseResult {
    SceneDescription scene;
    std::vector<ContentProblem> problems;

    bool Ok() const { return problems.empty(); }
};

/// Turns scene and prefab files into descriptions. It touches no world and no engine object, so it
/// may run on a worker thread; it never throws for bad input, it reports problems.
///
/// File format (scenes and prefabs alike; a prefab holds exactly one root object):
///   {"name": "Level", "objects": [OBJECT, ...]}
///   OBJECT   = {"id": "a" | 7, "name": "Arm", "tag": "Untagged", "layer": "Default", "active": true,
///               "transform": {"position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y,
///               z]}, "components": [{"type": "Game.Structures.Connector", "enabled": true, "fields":
///               {...}}], "children": [OBJECT, ...]}
///            | {"id": ..., "prefab": "prefabs/bolt.json", "overrides": OVERRIDE}
///   OVERRIDE = {"name", "tag", "layer", "active": as above, "transform": {any of position, rotation, scale},
///               "components": {"Type.Name": {"enabled": false, "fields": {...}}},
///               "children": {"Child/Grandchild": OVERRIDE}}
/// References in fields name an object by its id within the same file; the ids inside a prefab
/// belong to the prefab, and the placing file knows the instance by the instance's id. A prefab
/// path, followed through any symbolic link, must stay inside the content folder. Limits:
/// MaxNesting per file, MaxObjectDepth and MaxObjects per parse, prefabs included. Values that read
/// but no world can use (an infinite position, a zero scale, a negative mass) are problems too
/// (CheckSceneValues), so nothing that loads puts a non-finite number into a transform or a body.
class SceneParser {
public:
    /// Deepest JSON nesting accepted per file (deeper input is reported rather than risking the stack).
    static constexpr int MaxNesting = 256;
    /// Deepest object hierarchy a file may describe, counted through every prefab it places: a
    /// root is at depth 1, its children at 2. Deeper chains are reported with the chain of files.
    static constexpr int MaxObjectDepth = 128;
    /// Most objects a file may describe, counting every object of every prefab instance: prefabs
    /// that place several of each other multiply quickly.
    static constexpr std::size_t MaxObjects = 100000;

    /// Prefab paths are relative to `contentRoot`.
    explicit SceneParser(std::filesystem::path contentRoot);

    /// Parses a scene file (any number of root objects).
    ParseResult ParseSceneFile(const std::filesystem::path& file) const;
    /// Parses a prefab file (exactly one root object).
    ParseResult ParsePrefabFile(const std::filesystem::path& file) const;
    /// Parses text as if it were the file `displayName` (for tests and fuzzing).
    ParseResult ParseSceneText(std::string_view text, const std::string& displayName) const;

    /// How `file` is named in messages: relative to the content root when it lies inside it.
    std::string DisplayName(const std::filesystem::path& file) const;
    const std::filesystem::path& ContentRoot() const { return _contentRoot; }

private:
    ParseResult ParseFile(const std::filesystem::path& file, bool prefab) const;

    std::filesystem::path _contentRoot;
};

/// Whether `reference`, a path written inside a content file, names something within the content
/// folder: it is relative and its normal form does not climb out with "..".
bool StaysInsideContent(const std::string& reference);

/// Whether `file` still lies within `contentRoot` once every symbolic link on the way to either is
/// followed: a link inside the content folder may not lead out of it. The parts of a path that do
/// not exist are judged as written.
bool ResolvesInsideContent(const std::filesystem::path& contentRoot, const std::filesystem::path& file);

/// Reported for a prefab reference that fails StaysInsideContent.
inline constexpr const char* PrefabOutsideContentMessage = "prefab path must stay inside the content folder";

/// Forgets the cached prefab documents (tests that rewrite a fixture under the same name).
void ClearPrefabCache();

}  // namespace Engine
