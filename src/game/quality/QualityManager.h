#pragma once

#include "game/quality/GraphicsQualityManager.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Quality {

/// The game's frame-rate test: the whole test of GraphicsQualityManager, and nothing to do when a
/// later test runs fast.
class QualityManager : public GraphicsQualityManager {
public:
    static void Describe(Engine::FieldList<QualityManager>& fields);

protected:
    void Perform() override {}
};

}  // namespace Game::Quality
