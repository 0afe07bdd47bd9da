#pragma once

namespace Game::Flow {

/// A listener of the level loader: told after a level scene was unloaded and after one has been
/// loaded. The loader collects its listeners once, when it starts, from the loaded scenes; so they
/// live in the first scene (the game-state controller is the one listener).
class ISceneLoadEvent {
public:
    virtual ~ISceneLoadEvent() = default;
    /// A level scene finished loading; its components have run their start step.
    virtual void OnSceneLoad() = 0;
    /// The previous level scene has been unloaded.
    virtual void OnSceneUnLoad() = 0;
};

}  // namespace Game::Flow
