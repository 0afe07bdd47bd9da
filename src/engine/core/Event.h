#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {
namespace Detail {
/// Keys that tell free callables apart, shared by every Delegate type so no two ever collide.
inline std::uintptr_t NextFreeDelegateKey() {
    static std::uintptr_t next = 1;
    return next++;
}
}  // namespace Detail

/// A callback with an identity: its owner and the handler it names. Two delegates built separately
/// for the same owner and member function are equal, so either removes the other's subscription;
/// so are two callables of one owner built with the same key. A callable built with an owner but
/// no key has an identity of its own, shared only by its copies. A delegate whose owner is a scene
/// object or component reads as dead once that owner is destroyed.
template <typename... Args>
class Delegate {
public:
    Delegate() = default;

    /// A member function of `owner`.
    template <typename T, typename Method>
    requires std::is_member_function_pointer_v<Method> Delegate(T* owner, Method method)
        : _call([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); }),
          _owner(owner),
          _methodType(&typeid(Method)) {
        static_assert(sizeof(Method) <= sizeof(_method), "member function pointer too large");
        std::memcpy(_method.data(), &method, sizeof(Method));
        WatchOwner(owner);
    }

    /// Any callable, identified by `owner` and `key` (a handler name or tag chosen by the caller):
    /// a delegate built anew with the same owner and key removes this one's subscription.
    template <typename T, typename Callable>
    requires std::is_invocable_v<Callable, Args...> Delegate(T* owner, Callable callable, std::uintptr_t key)
        : _call(std::move(callable)), _owner(owner) {
        std::memcpy(_method.data(), &key, sizeof(key));
        WatchOwner(owner);
    }

    /// Any callable of `owner`, with an identity of its own: only this delegate and its copies
    /// remove its subscription, so two lambdas of one owner never remove each other.
    template <typename T, typename Callable>
    requires std::is_invocable_v<Callable, Args...> Delegate(T* owner, Callable callable)
        : _call(std::move(callable)), _owner(owner) {
        const std::uintptr_t key = Detail::NextFreeDelegateKey();
        std::memcpy(_method.data(), &key, sizeof(key));
        // Keys chosen by callers fill the first bytes only; this mark keeps the drawn ones apart.
        _method.back() = 1;
        WatchOwner(owner);
    }

    /// A free callable with no owner; equal only to itself and its copies.
    template <typename Callable>
    requires(std::is_invocable_v<Callable, Args...> && !std::is_same_v<std::decay_t<Callable>, Delegate>)
        Delegate(Callable callable)
        : _call(std::move(callable)) {
        const std::uintptr_t key = Detail::NextFreeDelegateKey();
        std::memcpy(_method.data(), &key, sizeof(key));
    }

    bool operator==(const Delegate& other) const {
        // type_info objects are compared by value: the same type may have several of them.
        const bool sameType = _methodType == other._methodType ||
                              (_methodType && other._methodType && *_methodType == *other._methodType);
        return _owner == other._owner && sameType && _method == other._method;
    }

    /// False once an owner that is a scene object or component has been destroyed.
    bool Alive() const { return !_watchesLife || _life.Alive(); }
    const void* Owner() const { return _owner; }
    void operator()(Args... args) const { _call(std::forward<Args>(args)...); }

private:
    template <typename T>
    void WatchOwner(T* owner) {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (owner) {
                _life = static_cast<const Object*>(owner)->Life();
                _watchesLife = true;
            }
        } else if constexpr (std::is_polymorphic_v<T>) {
            // An owner seen through an interface may still be a component underneath.
            if (const auto* object = dynamic_cast<const Object*>(owner)) {
                _life = object->Life();
                _watchesLife = true;
            }
        }
    }

    std::function<void(Args...)> _call;
    const void* _owner = nullptr;
    const std::type_info* _methodType = nullptr;
    std::array<unsigned char, 16> _method{};
    LifeId _life;
    bool _watchesLife = false;
};

/// A multicast callback: listeners are called in the order they were added. Adds and removes made
/// while an invocation runs take effect from the next invocation. Listeners whose owner has been
/// destroyed are skipped, and dropped from the list by a later Add (each time the list has doubled
/// since the last look, so adding stays constant on average). Invoking allocates nothing.
template <typename... Args>
class Event {
public:
    using Listener = Delegate<Args...>;

    void Add(Listener listener) {
        auto& list = Writable();
        // Nobody unsubscribes a listener whose owner was destroyed without doing so itself.
        if (list.size() >= _pruneAt) {
            std::erase_if(list, [](const Listener& entry) { return !entry.Alive(); });
            _pruneAt = std::max(MinimumPruneSize, 2 * list.size());
        }
        list.push_back(std::move(listener));
    }
    template <typename T, typename Handler>
    void Add(T* owner, Handler handler) {
        Add(Listener(owner, std::move(handler)));
    }

    /// Removes the last subscription equal to `listener`, as a multicast callback does.
    void Remove(const Listener& listener) {
        if (!_listeners)
            return;
        for (std::size_t index = _listeners->size(); index-- > 0;) {
            if ((*_listeners)[index] == listener) {
                auto& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
                return;
            }
        }
    }
    template <typename T, typename Handler>
    void Remove(T* owner, Handler handler) {
        Remove(Listener(owner, std::move(handler)));
    }

    /// Removes every subscription equal to `listener`.
    void RemoveAll(const Listener& listener) {
        if (!_listeners || std::find(_listeners->begin(), _listeners->end(), listener) == _listeners->end())
            return;
        std::erase(Writable(), listener);
    }

    /// Removes every subscription whose owner is `owner`.
    void RemoveOwner(const void* owner) {
        if (!_listeners)
            return;
        std::erase_if(Writable(), [owner](const Listener& listener) { return listener.Owner() == owner; });
    }

    void Invoke(Args... args) const {
        const std::shared_ptr<std::vector<Listener>> snapshot = _listeners;
        if (!snapshot)
            return;
        for (const Listener& listener : *snapshot) {
            if (listener.Alive())
                listener(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    /// Like Invoke, but a listener that throws does not keep the later ones from running: its
    /// error goes to `onError(const std::exception&)` and the walk goes on.
    template <typename OnError>
    void InvokeEach(OnError&& onError, Args... args) const {
        const std::shared_ptr<std::vector<Listener>> snapshot = _listeners;
        if (!snapshot)
            return;
        for (const Listener& listener : *snapshot) {
            if (!listener.Alive())
                continue;
            try {
                listener(args...);
            } catch (const std::exception& error) {
                onError(error);
            }
        }
    }

    void Clear() { _listeners.reset(); }
    /// Subscriptions held, including those whose owner is gone and not yet dropped.
    std::size_t Count() const { return _listeners ? _listeners->size() : 0; }
    bool Empty() const { return Count() == 0; }

private:
    // Copy-on-write: an invocation holds its own reference to the list it walks.
    std::vector<Listener>& Writable() {
        if (!_listeners) {
            _listeners = std::make_shared<std::vector<Listener>>();
        } else if (_listeners.use_count() > 1) {
            _listeners = std::make_shared<std::vector<Listener>>(*_listeners);
        }
        return *_listeners;
    }

    // Lists shorter than this are never searched for dead listeners.
    static constexpr std::size_t MinimumPruneSize = 8;

    std::shared_ptr<std::vector<Listener>> _listeners;
    // The list length at which the next Add drops dead listeners.
    std::size_t _pruneAt = MinimumPruneSize;
};

}  // namespace Engine
