#include "engine/core/Object.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace Engine {
namespace {
std::uint64_t g_nextInstanceId = 1;
// One counter for every table, so that no two lives of the run share a generation.
std::uint32_t g_nextGeneration = 1;

std::uint32_t FreeTableNumber() {
    for (std::uint32_t number = 1; number < Detail::g_objectTables.size(); ++number) {
        if (!Detail::g_objectTables[number])
            return number;
    }
    constexpr const char* message = "more than 255 worlds at once; destroy a world before making another";
    ENGINE_ASSERT(false, message);
    throw InvalidOperationError(message);
}
}  // namespace

ObjectTable::ObjectTable() : ObjectTable(FreeTableNumber()) {}

ObjectTable::ObjectTable(std::uint32_t number) : _number(number) {
    Detail::g_objectTables[_number] = this;
}

ObjectTable::~ObjectTable() {
    // Handles into this table read empty from now on; lives that end later find no table.
    Detail::g_objectTables[_number] = nullptr;
}

ObjectTable& ObjectTable::Current() {
    return World::HasCurrent() ? World::Current().Objects() : Run();
}

ObjectTable& ObjectTable::Run() {
    // Never destroyed: things that outlive every world may end their lives during shutdown.
    static ObjectTable* const run = new ObjectTable(0);
    return *run;
}

LifeId ObjectTable::Begin() {
    std::uint32_t index = 0;
    if (_firstFree != 0) {
        index = _firstFree - 1;
        _firstFree = _slots[index].nextFree;
    } else {
        if (_slots.size() > Detail::SlotIndexMask) {
            constexpr const char* message = "a world holds at most 16,777,216 objects and components";
            ENGINE_ASSERT(false, message);
            throw InvalidOperationError(message);
        }
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    const std::uint32_t generation = g_nextGeneration;
    g_nextGeneration = g_nextGeneration == UINT32_MAX ? 1 : g_nextGeneration + 1;
    _slots[index] = Slot{generation, 0};
    ++_live;
    return LifeId{(_number << Detail::SlotIndexBits) | index, generation};
}

void ObjectTable::End(LifeId id) {
    if (!id.Alive())
        return;
    ObjectTable* table = Detail::g_objectTables[id.slot >> Detail::SlotIndexBits];
    const std::uint32_t index = id.slot & Detail::SlotIndexMask;
    table->_slots[index] = Slot{0, table->_firstFree};
    table->_firstFree = index + 1;
    --table->_live;
}

Object::Object() : _instanceId(g_nextInstanceId++) {}

Object::~Object() = default;

}  // namespace Engine
