#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/scene/ContentProblem.h"

namespace Engine {

/// A scene load or unload in progress. Poll IsDone() and Progress() once per frame; the work
/// advances in the scene manager's frame hook (loads parse on a worker thread first).
class SceneOperation {
public:
    enum class Kind : std::int32_t { Load = 0, Unload = 1, ReleaseAssets = 2 };

    explicit SceneOperation(Kind kind) : _kind(kind) {}

    Kind GetKind() const { return _kind; }
    /// Whether the operation finished, successfully or not.
    bool IsDone() const { return _done; }
    /// 0 when requested, 0.9 once parsed and waiting to be built, 1 when done.
    float Progress() const { return _progress; }
    /// Whether the operation finished without doing its work.
    bool Failed() const { return _done && !_problems.empty(); }
    /// The first problem's line ("" while running or after success).
    std::string Error() const { return _problems.empty() ? std::string() : _problems.front().Line(); }
    /// Every problem found (content files report all of theirs).
    const std::vector<ContentProblem>& Problems() const { return _problems; }
    /// The scene loaded (null until done, on failure and for unloads); valid while it stays loaded.
    Scene* LoadedScene() const { return _done ? _scene : nullptr; }
    /// The build index concerned (-1 for a file outside the build).
    std::int32_t BuildIndex() const { return _buildIndex; }

private:
    friend class SceneManager;

    Kind _kind;
    bool _done = false;
    float _progress = 0.0f;
    std::int32_t _buildIndex = -1;
    Scene* _scene = nullptr;
    std::vector<ContentProblem> _problems;
};

}  // namespace Engine
