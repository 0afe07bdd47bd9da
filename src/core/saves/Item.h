#pragma once

#include <cstdint>

#include "core/saves/ISaveable.h"
#include "engine/core/Component.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// The sample saveable: a scene component that registers with the save manager while it exists
/// and stores its hit points under "item.hp".
class Item : public Engine::Component, public ISaveable {
public:
    /// Save-file key of the hit points.
    static constexpr const char* HpKey = "item.hp";

    void SaveData(Engine::SaveWriter& writer) override;
    /// Nothing: the sample keeps what it has.
    void LoadData() override {}

    /// Hit points (nothing in the game changes them).
    std::int32_t Hp() const { return _hp; }

    static void Describe(Engine::FieldList<Item>&);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::int32_t _hp = 0;
};

}  // namespace CoreTemplate::Scripts
