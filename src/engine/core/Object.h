#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace Engine {

class Object;

/// Shared between an object and the handles to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

/// Base of everything that lives in a scene (scene objects and components). It only carries the
/// identity and the life token that `Ref<T>` handles watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique per run, in creation order.
    std::uint64_t InstanceId() const { return _instanceId; }
    /// The token handles hold; expires when this object is destroyed.
    const std::shared_ptr<LifeToken>& Life() const { return _life; }

private:
    std::shared_ptr<LifeToken> _life;
    std::uint64_t _instanceId;
};

/// A weak handle to a scene object or component: reads empty once its object has been destroyed.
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
    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    std::weak_ptr<LifeToken> _life;
    T* _object = nullptr;
};

}  // namespace Engine
