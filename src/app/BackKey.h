#pragma once

#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Boltfall {

/// The desktop's back key. Each frame Esc goes down it goes back one step: the level's panel
/// manager offers it to the shown panels (the top one first) and, when none is dismissed, pauses
/// the game by opening the settings panel, as the settings button does. Outside a level (no panel
/// manager) it does nothing.
///
/// The launcher puts one in the persistent scene for the whole run.
class BackKey : public Engine::Component {
public:
    static void Describe(Engine::FieldList<BackKey>&);

protected:
    void Update() override;
};

}  // namespace Boltfall
