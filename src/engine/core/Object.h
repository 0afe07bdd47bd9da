#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class ObjectTable;

namespace Detail {
/// Index bits of a slot number; the bits above name the table.
inline constexpr std::uint32_t SlotIndexBits = 24;
inline constexpr std::uint32_t SlotIndexMask = (1u << SlotIndexBits) - 1;
/// Live tables by number; 0 is the table of the whole run, the others belong to worlds.
inline std::array<ObjectTable*, 256> g_objectTables{};
}  // namespace Detail

/// Names one life in an object table: the slot it holds and the generation it holds it with.
/// Generations come from one counter for the whole run, so an id never matches a slot that a
/// later life, or another world's table, holds. Checking it is one table lookup and allocates nothing.
struct LifeId {
    std::uint32_t slot = 0;        // table number in the top 8 bits, index within the table below
    std::uint32_t generation = 0;  // 0: names no life

    /// Whether the life it names has not ended.
    bool Alive() const;
    bool operator==(const LifeId&) const = default;
};

/// The slots that handles check lives against. Each `World` owns one for its objects; one more,
/// for the whole run, takes the lives begun while no world exists and those of things that
/// outlive worlds (services). A table is used on the main thread only.
class ObjectTable {
public:
    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    /// The table lives begin in now: the current world's, or the run's when there is no world.
    static ObjectTable& Current();
    /// The table of the whole run; it is never destroyed.
    static ObjectTable& Run();

    /// Takes a free slot (reusing freed ones first; the slot array grows only past its high mark).
    LifeId Begin();
    /// Frees the slot of `id`; nothing when the life already ended or its table is gone.
    static void End(LifeId id);

    /// Lives begun and not yet ended in this table.
    std::size_t LiveCount() const { return _live; }

private:
    friend struct LifeId;
    struct Slot {
        std::uint32_t generation = 0;  // 0 while free
        std::uint32_t nextFree = 0;    // index + 1 of the next free slot, 0 for none
    };
    explicit ObjectTable(std::uint32_t number);

    std::uint32_t _number = 0;
    std::vector<Slot> _slots;
    std::uint32_t _firstFree = 0;  // index + 1, 0 for none
    std::size_t _live = 0;
};

inline bool LifeId::Alive() const {
    const ObjectTable* table = Detail::g_objectTables[slot >> Detail::SlotIndexBits];
    const std::uint32_t index = slot & Detail::SlotIndexMask;
    return generation != 0 && table && index < table->_slots.size() &&
           table->_slots[index].generation == generation;
}

/// A life in an object table from construction to destruction: what a handle to its holder checks.
class Lifetime {
public:
    /// Begins in the current table.
    Lifetime() : _id(ObjectTable::Current().Begin()) {}
    /// Begins in `table` (ObjectTable::Run() for something that may outlive the current world).
    explicit Lifetime(ObjectTable& table) : _id(table.Begin()) {}
    ~Lifetime() { ObjectTable::End(_id); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    LifeId Id() const { return _id; }

private:
    LifeId _id;
};

/// Base of everything that lives in a scene (scene objects and components). It only carries the
/// identity and the life that `Ref<T>` handles check.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique per run, in creation order.
    std::uint64_t InstanceId() const { return _instanceId; }
    /// The life handles check; it ends when this object is destroyed (after the destructors of
    /// the derived classes have run).
    LifeId Life() const { return _life.Id(); }

private:
    Lifetime _life;
    std::uint64_t _instanceId;
};

/// A weak handle to a scene object or component: reads empty once its object has been destroyed.
/// It is the object's slot and generation in its world's object table (plus the pointer it hands
/// out while they match): taking, copying and resolving one allocates nothing, resolving is O(1).
/// Resolve it at each use; never keep the raw pointer across a frame.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object) {
        if (!object)
            return;
        if constexpr (std::is_base_of_v<Object, T>) {
            _life = static_cast<const Object*>(object)->Life();
        } else {
            // An interface (IExplodable, a mediator): the object behind it is a component.
            static_assert(std::is_polymorphic_v<T>, "Ref<T> needs an Object or a polymorphic interface");
            const auto* base = dynamic_cast<const Object*>(object);
            if (base) {
                _life = base->Life();
            } else {
                _object = nullptr;
            }
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or nullptr when it is absent or destroyed.
    T* Get() const { return _life.Alive() ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* _object = nullptr;
    LifeId _life;
};

}  // namespace Engine
