/*
 * Checks the list helpers against small tables and against a hand replay of the seeded generator.
 * The lookup and removal cases pin down the edges: equal keys, empty lists and indices out of
 * range. The two random cases reseed the shared generator first, so their draws repeat from run to
 * run.
 */
#include "core/ListExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using CoreTemplate::Scripts::ListExtensions;

using Keyed = std::pair<int, std::string>;  // (key, label)
int KeyOf(const Keyed& item) {
    return item.first;
}

TEST(ListExtensions, MaxByAndMinByLetTheLaterOfEqualKeysWin) {
    struct Case {
        std::vector<Keyed> list;
        std::string max;
        std::string min;
    } cases[] = {
        {{{3, "a"}, {7, "b"}, {7, "c"}}, "c", "a"},
        {{{2, "a"}, {2, "b"}, {5, "c"}}, "c", "b"},
        {{{4, "only"}}, "only", "only"},
        {{{1, "a"}, {1, "b"}, {1, "c"}}, "c", "c"},
        {{{9, "a"}, {-3, "b"}, {9, "c"}, {-3, "d"}}, "c", "d"},
    };
    // With keys 3, 7, 7 the maximum is met at b and again at c, and c is reported, so the
    // comparison has to replace the current best on equality as well. The same holds for the
    // minimum: 9, -3, 9, -3 gives d.
    for (const Case& test : cases) {
        EXPECT_EQ(ListExtensions::MaxBy(test.list, KeyOf).second, test.max);
        EXPECT_EQ(ListExtensions::MinBy(test.list, KeyOf).second, test.min);
    }
    // An empty list has no element to return, so both calls throw, unlike Pop and GetRandom below,
    // which fall back to a default.
    const std::vector<Keyed> empty;
    EXPECT_THROW(ListExtensions::MaxBy(empty, KeyOf), Engine::NoElementsError);
    EXPECT_THROW(ListExtensions::MinBy(empty, KeyOf), Engine::NoElementsError);
}

TEST(ListExtensions, ReadsOutsideTheListGiveDefaultWithoutError) {
    std::vector<int> numbers{10, 20, 30};
    struct Case {
        int index;
        int expected;
    } cases[] = {{-1, 0}, {0, 10}, {2, 30}, {3, 0}, {100, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(ListExtensions::SafeGet(numbers, test.index), test.expected) << test.index;

    std::vector<int> empty;
    EXPECT_EQ(ListExtensions::Pop(empty), 0);
    EXPECT_EQ(ListExtensions::GetRandom(empty), 0);
    EXPECT_NO_THROW(ListExtensions::RemoveLast(empty));

    // A list of handles defaults to an empty handle.
    std::vector<Engine::Ref<Engine::SceneObject>> refs;
    EXPECT_FALSE(ListExtensions::Pop(refs));

    // Pop returns 30 and leaves 10, 20; RemoveLast then drops 20.
    EXPECT_EQ(ListExtensions::Pop(numbers), 30);
    ListExtensions::RemoveLast(numbers);
    EXPECT_EQ(numbers, std::vector<int>{10});
}

TEST(ListExtensions, AddUniqueAppendsOnlyNewElements) {
    std::vector<std::string> names{"a", "b"};
    // b and a are already present, and the second c meets the one just added, so four calls append
    // a single element.
    for (const char* name : {"b", "c", "a", "c"})
        ListExtensions::AddUnique(names, std::string(name));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ListExtensions, ShuffleSwapsFromTheBackWithTheSeededGenerator) {
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    Engine::Random::InitState(99);
    std::vector<int> expected = list;
    // Here n runs from 8 down to 2, k is drawn from 0 to n - 1, and slot k trades with slot n - 1.
    // Comparing with this replay fixes the number and order of draws, not merely that the result
    // is a permutation.
    for (std::size_t n = expected.size(); n > 1; --n) {
        const auto k = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<std::int32_t>(n)));
        std::swap(expected[k], expected[n - 1]);
    }

    // The same seed rewinds the generator, so Shuffle meets the very draws used above.
    Engine::Random::InitState(99);
    ListExtensions::Shuffle(list);
    EXPECT_EQ(list, expected);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    std::vector<int> single{42};
    ListExtensions::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{42});
}

TEST(ListExtensions, GetRandomReachesEveryIndex) {
    Engine::Random::InitState(3);
    const std::vector<int> list{0, 1, 2, 3};
    // Values equal their indices, so each draw can count its own slot. 400 draws over four slots
    // average 100 each, so a slot left at zero points to an index that is not reached.
    std::vector<int> seen(list.size(), 0);
    for (int draw = 0; draw < 400; ++draw)
        ++seen[static_cast<std::size_t>(ListExtensions::GetRandom(list))];
    for (int count : seen)
        EXPECT_GT(count, 0);
}

}  // namespace CoreTests
