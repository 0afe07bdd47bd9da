/*
 * Checks how an Event delivers to its subscriptions and how these are told apart, removed, skipped
 * and changed while a call is running. The listeners write lines to a shared Journal, so one
 * comparison covers which handlers ran, in what order and with what value. Subscriptions are made
 * from an owner and a method, from a bare callable, or from an owner, a callable and a key. The
 * last test counts heap allocations instead, with listeners that only add up numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Event.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Probe.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::TestWorld;

// A listener with two handlers, so identity by handler can be told from identity by owner.
class Listener {
public:
    Listener(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void OnHit(int value) { _journal.push_back(_name + ".hit " + std::to_string(value)); }
    void OnMiss(int value) { _journal.push_back(_name + ".miss " + std::to_string(value)); }

private:
    Journal& _journal;
    std::string _name;
};

// A component listener, so destruction of its object can be seen.
class ListeningComponent : public Component {
public:
    // Has to be set before the event is invoked, because the handler dereferences it unchecked.
    Journal* journal = nullptr;
    void OnHit(int value) { journal->push_back("component.hit " + std::to_string(value)); }
};

// Counts in an int instead of writing a journal line, since building the line could itself
// allocate.
class CountingComponent : public Component {
public:
    int hits = 0;
    void OnHit(int) { ++hits; }
};

// The same kind of listener seen through an interface that is not itself an engine object.
class IHitListener {
public:
    virtual ~IHitListener() = default;
    virtual void OnHit(int value) = 0;
};
class InterfaceComponent : public Component, public IHitListener {
public:
    Journal* journal = nullptr;
    void OnHit(int value) override { journal->push_back("interface.hit " + std::to_string(value)); }
};

TEST(Event, ListenersRunInTheOrderAdded) {
    Journal journal;
    Listener a(journal, "a"), b(journal, "b");
    Event<int> event;
    event.Add(&a, &Listener::OnHit);
    event.Add(&b, &Listener::OnMiss);
    event.Add(&a, &Listener::OnMiss);
    event.Invoke(1);
    // The call operator has to reach the same list in the same order as Invoke.
    event(2);
    EXPECT_THAT(journal, ElementsAre("a.hit 1", "b.miss 1", "a.miss 1", "a.hit 2", "b.miss 2", "a.miss 2"));
    EXPECT_EQ(event.Count(), 3u);
}

// Each case applies one kind of removal to the same four subscriptions and names the handlers that
// must be left, in their original order.
TEST(Event, RemovalFindsSubscriptionsByOwnerAndHandler) {
    struct Case {
        const char* name;
        std::function<void(Event<int>&, Listener&, Listener&)> remove;
        std::vector<std::string> expected;
    } cases[] = {
        {"remove takes the last equal one",
         [](Event<int>& e, Listener& a, Listener&) { e.Remove(&a, &Listener::OnHit); },
         {"a.hit 0", "b.hit 0", "a.miss 0"}},
        {"a different handler of the same owner stays",
         [](Event<int>& e, Listener& a, Listener&) {
             e.Remove(&a, &Listener::OnMiss);
             e.Remove(&a, &Listener::OnMiss);  // nothing left to remove
         },
         {"a.hit 0", "b.hit 0", "a.hit 0"}},
        {"the same handler of another owner stays",
         [](Event<int>& e, Listener&, Listener& b) { e.Remove(&b, &Listener::OnMiss); },
         {"a.hit 0", "b.hit 0", "a.miss 0", "a.hit 0"}},
        {"remove all takes every equal one",
         [](Event<int>& e, Listener& a, Listener&) { e.RemoveAll(Delegate<int>(&a, &Listener::OnHit)); },
         {"b.hit 0", "a.miss 0"}},
        {"remove by owner", [](Event<int>& e, Listener& a, Listener&) { e.RemoveOwner(&a); }, {"b.hit 0"}},
        {"clear", [](Event<int>& e, Listener&, Listener&) { e.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        // The journal, the listeners and the event are made anew, so no case sees what another
        // removed.
        Journal journal;
        Listener a(journal, "a"), b(journal, "b");
        Event<int> event;
        // The hit handler of a is added both first and last, so the result shows which of the two
        // was taken. Removing the last leaves a.hit, b.hit, a.miss; removing the first would leave
        // b.hit, a.miss, a.hit.
        event.Add(&a, &Listener::OnHit);
        event.Add(&b, &Listener::OnHit);
        event.Add(&a, &Listener::OnMiss);
        event.Add(&a, &Listener::OnHit);
        c.remove(event, a, b);
        event.Invoke(0);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// A bare callable has no owner or method to compare, so a delegate made from one equals only its
// own copies. Keeping a copy is therefore the way to remove such a listener later.
TEST(Event, FreeCallablesAreEqualOnlyToTheirCopies) {
    Journal journal;
    Event<int> event;
    Delegate<int> first([&](int v) { journal.push_back("first " + std::to_string(v)); });
    Delegate<int> second([&](int v) { journal.push_back("second " + std::to_string(v)); });
    Delegate<int> third([&](int v) { journal.push_back("third " + std::to_string(v)); });
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(first == third);
    Delegate<int> copy = second;
    EXPECT_TRUE(copy == second);
    // Delegates of other signatures draw from the same keys, so they cannot collide either.
    Delegate<> unrelated([] {});
    Delegate<> other([] {});
    EXPECT_FALSE(unrelated == other);

    event.Add(first);
    event.Add(second);
    event.Add(third);
    // The copy stands in for second and takes it off the list, while first and third stay.
    event.Remove(copy);
    event.Invoke(5);
    EXPECT_THAT(journal, ElementsAre("first 5", "third 5"));
}

TEST(Event, CallablesWithAnOwnerAreToldApartByTheirKey) {
    Journal journal;
    Listener owner(journal, "o");
    Event<int> event;
    event.Add(Delegate<int>(
        &owner, [&](int) { journal.push_back("key 1"); }, 1));
    event.Add(Delegate<int>(
        &owner, [&](int) { journal.push_back("key 2"); }, 2));
    // The callable here is an empty lambda, yet it finds the first subscription: owner and key
    // decide equality, and the callable takes no part.
    event.Remove(Delegate<int>(
        &owner, [](int) {}, 1));
    event.Invoke(0);
    EXPECT_THAT(journal, ElementsAre("key 2"));
}

TEST(Event, ListenersWhoseOwnerWasDestroyedAreSkipped) {
    Journal journal;
    TestWorld world;
    auto& direct = world.CreateObject("Direct").AddComponent<ListeningComponent>();
    auto& viaInterface = world.CreateObject("Interface").AddComponent<InterfaceComponent>();
    direct.journal = &journal;
    viaInterface.journal = &journal;
    Event<int> event;
    event.Add(&direct, &ListeningComponent::OnHit);
    // IHitListener has no tie to Component, so this subscription checks that the destruction of
    // the object is noticed even through a pointer of an unrelated type.
    IHitListener* listener = &viaInterface;
    event.Add(listener, &IHitListener::OnHit);
    event.Invoke(1);

    Destroy(direct.Owner());
    Destroy(viaInterface.Owner());
    event.Invoke(2);  // still alive until the end of the frame
    world.Step();
    // Both owners are gone after the step, so the value 3 must leave no line in the journal.
    event.Invoke(3);
    EXPECT_THAT(journal,
                ElementsAre("component.hit 1", "interface.hit 1", "component.hit 2", "interface.hit 2"));
    EXPECT_EQ(event.Count(), 2u) << "the dead subscriptions stay until removed";
}

TEST(Event, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    Journal journal;
    Listener late(journal, "late");
    Listener removed(journal, "removed");
    Event<int> event;
    Delegate<int> adder(
        &journal,
        [&](int v) {
            journal.push_back("adder " + std::to_string(v));
            // Changes the list only in the first call. The listener taken off still gets the value
            // 1, because that call was already under way, and the one added gets nothing until the
            // value 2.
            if (v == 1) {
                event.Add(&late, &Listener::OnHit);
                event.Remove(&removed, &Listener::OnHit);
            }
        },
        1);
    event.Add(adder);
    event.Add(&removed, &Listener::OnHit);
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_THAT(journal, ElementsAre("adder 1", "removed.hit 1", "adder 2", "late.hit 2"));
}

// Value 1 writes "outer 1", the nested call writes "outer 2" and "second 2", and then the list is
// cleared. The outer call still goes on to "second 1", and the value 3 finds no listeners.
TEST(Event, ClearingOrNestingDuringAnInvocationIsSafe) {
    Journal journal;
    Event<int> event;
    event.Add(Delegate<int>(
        &journal,
        [&](int v) {
            journal.push_back("outer " + std::to_string(v));
            // The nested call passes 2, so this condition is false inside it and the recursion
            // stops after one level.
            if (v == 1)
                event.Invoke(2);  // nested: sees the same list
            // Clears only after the nested call has returned, so that call still finds both
            // listeners.
            if (v == 1)
                event.Clear();
        },
        1));
    event.Add(Delegate<int>(
        &journal, [&](int v) { journal.push_back("second " + std::to_string(v)); }, 2));
    event.Invoke(1);
    event.Invoke(3);
    EXPECT_THAT(journal, ElementsAre("outer 1", "outer 2", "second 2", "second 1"));
    EXPECT_TRUE(event.Empty());
}

TEST(Event, InvokingAllocatesNothing) {
    Journal journal;
    journal.reserve(64);
    Listener a(journal, "a");
    TestWorld world;
    auto& component = world.CreateObject().AddComponent<CountingComponent>();
    Event<int> event;
    int sum = 0;
    event.Add(Delegate<int>(
        &a, [&sum](int v) { sum += v; }, 7));
    event.Add(&component, &CountingComponent::OnHit);
    Event<const std::string&> named;
    std::size_t length = 0;
    named.Add(Delegate<const std::string&>(
        &a, [&length](const std::string& text) { length += text.size(); }, 1));
    // Too long to be stored inside the string object, so a copy made on the way to the listener
    // would allocate and be counted.
    const std::string text = "a text longer than the small-string buffer";
    // One call of each event before counting keeps anything set up on first use out of the
    // measurement. It is also why the totals below are 11 and not 10.
    event.Invoke(1);
    named.Invoke(text);

    journal.clear();
    const std::uint64_t before = HeapAllocations();
    for (int i = 0; i < 10; ++i) {
        event.Invoke(0);
        named.Invoke(text);
    }
    // Read before the expectations, which may allocate on their own.
    const std::uint64_t after = HeapAllocations();
    EXPECT_EQ(after - before, 0u);
    EXPECT_EQ(length, text.size() * 11);
    EXPECT_EQ(component.hits, 11);
}

}  // namespace
}  // namespace Engine::CoreTests
