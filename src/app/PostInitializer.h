#pragma once

#include <cstdint>

#include "app/Initializer.h"
#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// Loads the saved game through the save manager once the bootstrap has built the services. It
/// wakes right after the bootstrap and before every other component of its scene.
class PostInitializer : public Engine::Component {
public:
    /// Execution priority of the post step: right after the bootstrap.
    static constexpr std::int32_t Priority = Initializer::Priority + 1;

    std::int32_t ExecutionPriority() const override { return Priority; }

    static void Describe(Engine::FieldList<PostInitializer>&);

protected:
    /// Asks the save manager to load.
    void Awake() override;
};

}  // namespace CoreTemplate::Scripts
