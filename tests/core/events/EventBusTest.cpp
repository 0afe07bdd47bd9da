/*
 * Drives the static event buses through a journal that listeners append to, so that the order of
 * calls can be compared as a list of strings. Scene components built by MakeListener cover
 * listeners tied to an object's life, while lambdas wrapped in delegates cover changes made from
 * inside a publication. The recorders of BusRecorder.h take over where payloads or the identity of
 * a bus matter. Since the buses outlive a test, the fixture empties them before and after each
 * one; a listener left behind would hold pointers into a fixture that no longer exists.
 */
#include "core/events/EventBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "core/events/GameEvents.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using namespace CoreTemplate::Scripts;
using Engine::Testing::TestWorld;

/// A scene component that hears the structure bus and writes what it heard to a shared journal.
class StructureListener : public Engine::Component {
public:
    // Writes through the journal pointer without a null check, so a listener has to come from
    // MakeListener, or have the pointer set by hand, before anything is published to it.
    void OnDetached() { journal->push_back(Owner().Name() + ":detached"); }
    void OnCollided() { journal->push_back(Owner().Name() + ":collided"); }
    void Listen() {
        // Goes through the owner-and-method form of Subscribe. The component is the owner here,
        // which is what lets the bus skip the listener once its scene object has been destroyed.
        StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, this,
                                     &StructureListener::OnDetached);
    }
    void Unlisten() {
        StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, this,
                                       &StructureListener::OnDetached);
    }
    // Not owned: points at the fixture's journal, shared by the listeners of a test so that their
    // calls interleave in one sequence.
    std::vector<std::string>* journal = nullptr;
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { ClearBuses(); }
    void TearDown() override { ClearBuses(); }
    // The catalogue's clearing function does not cover the int-payload bus of PrefsEventType. One
    // test publishes on it to show that it is separate from the float one, so it is emptied here
    // by hand.
    static void ClearBuses() {
        ClearGameEventBuses();
        EventBusParam<PrefsEventType, int>::Clear();
    }

    // Creates one object per listener, named after it, because the journal entries are built from
    // the owner's name: an object "A" yields "A:detached". The returned reference belongs to the
    // world and is good until that object is destroyed. The listener is not subscribed yet; tests
    // call Listen themselves to control the order.
    StructureListener& MakeListener(const std::string& name) {
        auto& listener = world.CreateObject(name).AddComponent<StructureListener>();
        listener.journal = &journal;
        return listener;
    }

    TestWorld world;
    std::vector<std::string> journal;
};

TEST_F(EventBusTest, PublishingWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(StructureEventBus::Publish(StructureEventType::StructurePartCollided));
    EXPECT_NO_THROW(
        DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, DemolishData(1, 2, 3)));
    // Publishing must not create an entry for its key as a side effect, so the key still counts as
    // unused afterwards.
    EXPECT_FALSE(StructureEventBus::HasEntry(StructureEventType::StructurePartCollided));

    // Unsubscribing what was never subscribed, from a key never used, is ignored too.
    StructureListener& listener = MakeListener("A");
    EXPECT_NO_THROW(listener.Unlisten());
    EXPECT_FALSE(StructureEventBus::HasEntry(StructureEventType::ConnectorDetached));
}

TEST_F(EventBusTest, ListenersRunInSubscriptionOrderOnlyForTheirKey) {
    StructureListener& a = MakeListener("A");
    StructureListener& b = MakeListener("B");
    // B subscribes first although A was created first, so the expected order can only come from
    // the subscriptions. The extra listener on StructurePartCollided would add "A:collided" if
    // keys were mixed up.
    b.Listen();
    a.Listen();
    StructureEventBus::Subscribe(StructureEventType::StructurePartCollided, &a,
                                 &StructureListener::OnCollided);

    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"B:detached", "A:detached"}));
}

TEST_F(EventBusTest, ATwiceSubscribedListenerRunsTwiceAndOneUnsubscribeRemovesBoth) {
    StructureListener& a = MakeListener("A");
    StructureListener& b = MakeListener("B");
    // The order A, B, A leaves A's two entries apart, so the single Unlisten below has to search
    // the whole list and not just stop at the first match or at a neighbour.
    a.Listen();
    b.Listen();
    a.Listen();

    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:detached", "B:detached", "A:detached"}));

    // Unlisten builds a new listener value for the same owner and handler.
    a.Unlisten();
    journal.clear();
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, std::vector<std::string>{"B:detached"});

    b.Unlisten();
    // Unsubscribing the last listener empties the list but keeps the key, so HasEntry and a count
    // of zero hold together. Clear, in contrast, removes the key itself.
    EXPECT_TRUE(StructureEventBus::HasEntry(StructureEventType::ConnectorDetached)) << "an emptied key stays";
    EXPECT_EQ(StructureEventBus::ListenerCount(StructureEventType::ConnectorDetached), 0u);
}

TEST_F(EventBusTest, ListenersOfADestroyedObjectAreSkippedButKept) {
    StructureListener& a = MakeListener("A");
    StructureListener& b = MakeListener("B");
    StructureListener& c = MakeListener("C");
    a.Listen();
    b.Listen();
    c.Listen();

    // Destruction is deferred: the object is only marked here and goes away when world.Step()
    // finishes the frame. That is why B is still heard in the first publication and missing from
    // the second.
    Engine::Destroy(b.Owner());
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:detached", "B:detached", "C:detached"}))
        << "until the end of the frame the object still counts as present";

    world.Step();
    journal.clear();
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:detached", "C:detached"}));
    // Publishing passes over the dead listener without removing it, so the count stays at 3 while
    // two listeners ran. Removal is left to later subscriptions, as the next test shows.
    EXPECT_EQ(StructureEventBus::ListenerCount(StructureEventType::ConnectorDetached), 3u);
}

// Listeners that never unsubscribe (their owner was destroyed with its level) are skipped, and
// later subscriptions drop them: over many level loads the list stays as long as what is alive.
TEST_F(EventBusTest, ListenersOfDestroyedObjectsAreDroppedAsLevelsComeAndGo) {
    // Lives through all the rounds, to prove that dropping dead listeners does not take a live one
    // with them.
    StructureListener& survivor = MakeListener("Survivor");
    survivor.Listen();
    constexpr int Levels = 200;
    std::size_t longest = 0;
    for (int level = 0; level < Levels; ++level) {
        StructureListener& listener = MakeListener("Level" + std::to_string(level));
        listener.Listen();
        Engine::Destroy(listener.Owner());
        world.Step();
        // Measured after the step, when this round's listener is already dead but no later
        // subscription has had a chance to drop it. Dead entries may therefore be counted, and the
        // limit of 16 leaves room for some of them. Without any dropping the count would reach
        // 201: the survivor plus 200 levels.
        longest = std::max(longest, StructureEventBus::ListenerCount(StructureEventType::ConnectorDetached));
    }
    EXPECT_LE(longest, 16u) << "dead listeners pile up with every level";
    journal.clear();
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"Survivor:detached"}));
}

// Each lambda listener of one owner built without a key is a subscription of its own: unsubscribing
// one leaves the other, while a listener built anew with an owner and a key removes the earlier one.
TEST_F(EventBusTest, LambdaListenersOfOneOwnerAreUnsubscribedSeparately) {
    StructureListener& owner = MakeListener("Owner");
    // The lambdas capture the fixture by reference, and two listeners with the same owner are told
    // apart by an identity of their own, since neither is given a key.
    const StructureEventBus::Listener first(&owner, [&] { journal.push_back("first"); });
    const StructureEventBus::Listener second(&owner, [&] { journal.push_back("second"); });
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, first);
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, second);
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached,
                                 StructureEventBus::Listener(
                                     &owner, [&] { journal.push_back("keyed"); }, 7));

    // A copy keeps the identity of the keyless listener it was made from. Code that wants to
    // unsubscribe such a listener must hold on to it or to a copy.
    const StructureEventBus::Listener copyOfFirst = first;
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, copyOfFirst);
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "keyed"}));

    journal.clear();
    // The lambda is empty and differs from the one subscribed, yet the entry goes: owner and key 7
    // decide the match, not the callable.
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached, StructureEventBus::Listener(
                                                                              &owner, [] {}, 7));
    // Same owner but no key, so this fresh listener equals none of those subscribed and "second"
    // stays.
    StructureEventBus::Unsubscribe(StructureEventType::ConnectorDetached,
                                   StructureEventBus::Listener(&owner, [] {}));
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"second"})) << "a new keyless listener matches nothing";
}

TEST_F(EventBusTest, ChangesMadeDuringAPublicationTakeEffectFromTheNextOne) {
    StructureListener& late = MakeListener("Late");
    StructureListener& removed = MakeListener("Removed");
    StructureListener& host = MakeListener("Host");
    // Host, on its first call, subscribes Late and unsubscribes Removed (which comes after it).
    bool changed = false;
    // Host is subscribed before Removed, so both changes happen while Removed is still waiting for
    // its turn. The flag limits them to the first call; otherwise the second publication would
    // subscribe Late once more. The lambda refers to locals of the test, so it must not run after
    // the body ends; TearDown clears it from the bus.
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, Engine::Delegate<>(&host, [&] {
                                     journal.push_back("Host:detached");
                                     if (changed)
                                         return;
                                     changed = true;
                                     late.Listen();
                                     removed.Unlisten();
                                 }));
    removed.Listen();

    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    // Removed still runs and Late does not: the publication in progress keeps to the listeners it
    // started with.
    EXPECT_EQ(journal, (std::vector<std::string>{"Host:detached", "Removed:detached"}));

    journal.clear();
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"Host:detached", "Late:detached"}));
}

TEST_F(EventBusTest, ANestedPublicationRunsToCompletionBeforeTheOuterOneGoesOn) {
    StructureListener& a = MakeListener("A");
    StructureListener& b = MakeListener("B");
    StructureEventBus::Subscribe(StructureEventType::StructurePartCollided, &b,
                                 &StructureListener::OnCollided);
    // Recursion is bounded by the journal's length, which is 2, 4 and then 6 when it is checked,
    // after "A:before" and "B:collided" of each level. The third level therefore publishes no
    // further, giving three nested publications of ConnectorDetached.
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, Engine::Delegate<>(&a, [&] {
                                     journal.push_back("A:before");
                                     StructureEventBus::Publish(StructureEventType::StructurePartCollided);
                                     // The same key again, from inside its own publication.
                                     if (journal.size() < 6)
                                         StructureEventBus::Publish(StructureEventType::ConnectorDetached);
                                     journal.push_back("A:after");
                                 }));
    b.Listen();

    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    // Unwinding starts at the innermost level: A finishes there, then B hears that level's
    // publication, and only then does the level above continue. Hence the three trailing pairs of
    // "A:after" and "B:detached".
    EXPECT_EQ(journal, (std::vector<std::string>{"A:before", "B:collided", "A:before", "B:collided",
                                                 "A:before", "B:collided", "A:after", "B:detached", "A:after",
                                                 "B:detached", "A:after", "B:detached"}));
}

TEST_F(EventBusTest, NamedAndGenericBusesWithTheSameArgumentsShareListeners) {
    BusRecorder<CurrencyEventType> recorder(
        {CurrencyEventType::MoneyOnChange, CurrencyEventType::GemsOnChange});
    PayloadBusRecorder<PrefsEventType, float> prefs({PrefsEventType::OnSoundVolumeChanged});

    CurrencyEventBus::Publish(CurrencyEventType::MoneyOnChange);
    EventBus<CurrencyEventType>::Publish(CurrencyEventType::GemsOnChange);
    // The recorder was not given this key, so the publication must leave its events unchanged.
    CurrencyEventBus::Publish(CurrencyEventType::TicketsOnChange);
    EXPECT_EQ(recorder.events,
              (std::vector{CurrencyEventType::MoneyOnChange, CurrencyEventType::GemsOnChange}));

    // Another payload type is another bus.
    EventBusParam<PrefsEventType, int>::Publish(PrefsEventType::OnSoundVolumeChanged, 1);
    // Only this value may arrive. Were the two payload types to share a bus, the int published
    // just before would be recorded too and the size would be 2.
    PrefsEventBus::Publish(PrefsEventType::OnSoundVolumeChanged, 0.25f);
    ASSERT_EQ(prefs.events.size(), 1u);
    EXPECT_EQ(prefs.events[0].second, 0.25f);
}

TEST_F(EventBusTest, PayloadsReachEveryListenerAsPublished) {
    PayloadBusRecorder<GameStateEventType, GameStateEventType> states(
        {GameStateEventType::Settings, GameStateEventType::WinGame});
    PayloadBusRecorder<DemolishEventType, DemolishData> demolish(
        {DemolishEventType::DemolishProgressChanged});
    // A second recorder on the same key checks that one listener receiving the payload does not
    // use it up for the next.
    PayloadBusRecorder<DemolishEventType, DemolishData> second({DemolishEventType::DemolishProgressChanged});

    GameStateEventBus::Publish(GameStateEventType::Settings, GameStateEventType::Settings);
    GameStateEventBus::Publish(GameStateEventType::WinGame, GameStateEventType::WinGame);
    DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, DemolishData(0.75f, 4, 3));

    using State = GameStateEventType;
    EXPECT_EQ(states.events, (std::vector<std::pair<State, State>>{{State::Settings, State::Settings},
                                                                   {State::WinGame, State::WinGame}}));
    // Loops over pointers because the recorders cannot be copied. The fraction 0.75 is exact in
    // binary, so comparing floats for equality is sound here.
    for (auto* recorder : {&demolish, &second}) {
        ASSERT_EQ(recorder->events.size(), 1u);
        const DemolishData& data = recorder->events[0].second;
        EXPECT_EQ(data.Progress, 0.75f);
        EXPECT_EQ(data.ConnectorsTotalCount, 4);
        EXPECT_EQ(data.ConnectorsDestroyedCout, 3);
    }
}

TEST_F(EventBusTest, ClearEmptiesTheBusEvenFromInsideAPublication) {
    StructureListener& a = MakeListener("A");
    StructureListener& b = MakeListener("B");
    // Clears the bus while B is still to be called. B is heard once more, as the running
    // publication keeps its listeners, but the key is gone as soon as it returns.
    StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, Engine::Delegate<>(&a, [&] {
                                     journal.push_back("A:clear");
                                     StructureEventBus::Clear();
                                 }));
    b.Listen();

    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:clear", "B:detached"}));
    EXPECT_FALSE(StructureEventBus::HasEntry(StructureEventType::ConnectorDetached));

    journal.clear();
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    EXPECT_TRUE(journal.empty());
}

}  // namespace CoreTests
