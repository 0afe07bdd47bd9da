#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace CoreTemplate::Scripts {

/// Operations on lists. "Default" is the element type's empty value (T{}: nullptr, an empty Ref, 0).
class ListExtensions {
public:
    ListExtensions() = delete;

    /// An element at a random index below the count, or default for an empty list.
    template <typename T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty())
            return T{};
        return list[RandomIndexBelow(list.size())];
    }

    /// The element at `index`, or default when `index` is negative or not below the count.
    template <typename T>
    static T SafeGet(const std::vector<T>& list, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            return T{};
        return list[static_cast<std::size_t>(index)];
    }

    /// Shuffles in place: for n from the count down to 2, swaps element n − 1 with one at a random index
    /// below n.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n > 1; --n) {
            const std::size_t k = RandomIndexBelow(n);
            using std::swap;
            swap(list[k], list[n - 1]);
        }
    }

    /// The element with the greatest key; on equal keys the later element wins. Throws
    /// Engine::NoElementsError for an empty list.
    template <typename T, typename Selector>
    static T MaxBy(const std::vector<T>& list, Selector selector) {
        return FoldBy(list, selector, [](const auto& kept, const auto& next) { return kept > next; });
    }

    /// The element with the least key; on equal keys the later element wins. Throws
    /// Engine::NoElementsError for an empty list.
    template <typename T, typename Selector>
    static T MinBy(const std::vector<T>& list, Selector selector) {
        return FoldBy(list, selector, [](const auto& kept, const auto& next) { return kept < next; });
    }

    /// Removes the last element if there is one.
    template <typename T>
    static void RemoveLast(std::vector<T>& list) {
        if (!list.empty())
            list.pop_back();
    }

    /// Removes and returns the last element, or returns default for an empty list.
    template <typename T>
    static T Pop(std::vector<T>& list) {
        if (list.empty())
            return T{};
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }

    /// Appends `item` unless an equal element is already in the list.
    template <typename T>
    static void AddUnique(std::vector<T>& list, const T& item) {
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }

private:
    static std::size_t RandomIndexBelow(std::size_t count) {
        return static_cast<std::size_t>(Engine::Random::Range(0, static_cast<std::int32_t>(count)));
    }

    // The running choice stays only while `keeps(key(kept), key(next))`; otherwise the next one replaces it.
    template <typename T, typename Selector, typename Keeps>
    static T FoldBy(const std::vector<T>& list, Selector& selector, Keeps keeps) {
        if (list.empty())
            throw Engine::NoElementsError();
        std::size_t chosen = 0;
        auto chosenKey = selector(list[0]);
        for (std::size_t index = 1; index < list.size(); ++index) {
            auto key = selector(list[index]);
            if (!keeps(chosenKey, key)) {
                chosen = index;
                chosenKey = std::move(key);
            }
        }
        return list[chosen];
    }
};

}  // namespace CoreTemplate::Scripts
