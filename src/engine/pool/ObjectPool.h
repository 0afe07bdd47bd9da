#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace Engine {

/// A generic pool of reusable items with hooks for creation, taking, returning and destruction.
/// Taking gives the most recently returned idle item, or a new one from the create hook; returning
/// keeps the item idle unless `maxSize` items are already idle, in which case it is destroyed.
///
/// The pool never deletes anything itself: destruction is the destroy hook's job. Items that are
/// scene objects or components are held as Ref handles, so an idle item destroyed behind the pool's
/// back (with its scene, say) is dropped when it comes up instead of being handed out.
template <typename T>
class ObjectPool {
public:
    using Hook = std::function<void(T&)>;

    /// `create` makes a new item (nullptr when it cannot); the other hooks may be empty.
    /// `collectionCheck` makes returning an item that is already idle an error; `defaultCapacity`
    /// is the idle store's initial capacity; `maxSize` is the most idle items kept (at least 1).
    explicit ObjectPool(std::function<T*()> create, Hook onTake = {}, Hook onReturn = {}, Hook onDestroy = {},
                        bool collectionCheck = true, std::int32_t defaultCapacity = 10,
                        std::int32_t maxSize = 10000)
        : _create(std::move(create)),
          _onTake(std::move(onTake)),
          _onReturn(std::move(onReturn)),
          _onDestroy(std::move(onDestroy)),
          _collectionCheck(collectionCheck),
          _maxSize(maxSize) {
        if (!_create)
            throw std::invalid_argument("An object pool needs a create function.");
        if (maxSize <= 0)
            throw std::invalid_argument("An object pool's maximum size must be greater than 0.");
        _idle.reserve(static_cast<std::size_t>(std::max<std::int32_t>(defaultCapacity, 0)));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// An idle item, or a new one; the take hook runs on it. nullptr when a new item was needed and
    /// the create hook made none.
    T* Get() {
        T* item = nullptr;
        while (!item && !_idle.empty()) {
            item = Resolve(_idle.back());
            _idle.pop_back();
            if (!item)
                --_countAll;  // destroyed while idle
        }
        if (!item) {
            item = _create();
            if (!item)
                return nullptr;
            ++_countAll;
        }
        if (_onTake)
            _onTake(*item);
        return item;
    }

    /// Gives `item` back: the return hook runs, then the item is kept idle, or destroyed when
    /// `maxSize` items are already idle. With the collection check, returning an idle item throws
    /// InvalidOperationError.
    void Release(T& item) {
        if (_collectionCheck && IsIdle(item)) {
            throw InvalidOperationError(
                "Trying to release an object that has already been released to the pool.");
        }
        if (_onReturn)
            _onReturn(item);
        if (static_cast<std::int32_t>(_idle.size()) < _maxSize) {
            _idle.push_back(Stored(&item));
        } else {
            --_countAll;
            if (_onDestroy)
                _onDestroy(item);
        }
    }

    /// Destroys every idle item (destroy hook) and forgets it.
    void Clear() {
        std::vector<Stored> idle = std::move(_idle);
        _idle.clear();
        for (Stored& stored : idle) {
            if (T* item = Resolve(stored)) {
                if (_onDestroy)
                    _onDestroy(*item);
            }
        }
        _countAll -= static_cast<std::int32_t>(idle.size());
    }

    /// Items made by this pool and not destroyed through it.
    std::int32_t CountAll() const { return _countAll; }
    /// Idle items (including any destroyed behind the pool's back and not yet dropped).
    std::int32_t CountInactive() const { return static_cast<std::int32_t>(_idle.size()); }
    /// Items handed out and not returned.
    std::int32_t CountActive() const { return _countAll - CountInactive(); }
    /// The most idle items kept.
    std::int32_t MaxSize() const { return _maxSize; }
    /// Whether returning an idle item is refused.
    bool CollectionCheck() const { return _collectionCheck; }

private:
    static constexpr bool Tracked = std::is_base_of_v<Object, T>;
    using Stored = std::conditional_t<Tracked, Ref<T>, T*>;

    static T* Resolve(const Stored& stored) {
        if constexpr (Tracked) {
            return stored.Get();
        } else {
            return stored;
        }
    }
    bool IsIdle(const T& item) const {
        return std::any_of(_idle.begin(), _idle.end(),
                           [&](const Stored& stored) { return Resolve(stored) == &item; });
    }

    std::function<T*()> _create;
    Hook _onTake;
    Hook _onReturn;
    Hook _onDestroy;
    bool _collectionCheck;
    std::int32_t _maxSize;
    std::int32_t _countAll = 0;
    std::vector<Stored> _idle;
};

}  // namespace Engine
