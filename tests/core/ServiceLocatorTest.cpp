/*
 * Tests a process-wide table of services keyed by type, through registration, lookup, removal and
 * reset. The table is static and outlives a single test, so the fixture empties it before and
 * after each case. The services record their disposal in a journal and a counter, from which the
 * cases tell whether and how often a service was disposed.
 */
#include "core/ServiceLocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace CoreTests {
using CoreTemplate::Scripts::IService;
using CoreTemplate::Scripts::ServiceLocator;

/// A service that writes "<name>.Dispose" to a shared journal (and optionally throws from Dispose).
class JournalService : public IService {
public:
    // The journal is held by reference, so the vector must outlive the service and its last
    // Dispose.
    JournalService(std::string name, std::vector<std::string>& journal)
        : name(std::move(name)), _journal(journal) {}
    // The journal entry and the count are written before the throw, so a failing disposal still
    // leaves its trace.
    void Dispose() override {
        _journal.push_back(name + ".Dispose");
        ++disposeCount;
        if (throwOnDispose)
            throw std::runtime_error(name + " failed to dispose");
    }
    std::string name;
    int disposeCount = 0;
    bool throwOnDispose = false;

private:
    std::vector<std::string>& _journal;
};

// This type and ShopService behave alike; they are separate types only so that the locator files
// them under separate keys.
class WalletService : public JournalService {
    using JournalService::JournalService;
};
class ShopService : public JournalService {
    using JournalService::JournalService;
};

// Shares ownership of both services, so their counters can still be read after the locator has let
// them go. The journal is declared before them because they refer to it, and reverse destruction
// order then makes it outlive them.
class ServiceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceLocator::Reset(); }
    void TearDown() override {
        // Disarms the throw before the reset. A service that still threw would stop Reset halfway
        // and leave its entries for the next test. The casts give the braced list a single element
        // type.
        for (JournalService* service :
             {static_cast<JournalService*>(wallet.get()), static_cast<JournalService*>(shop.get())})
            service->throwOnDispose = false;
        ServiceLocator::Reset();
    }

    std::vector<std::string> journal;
    std::shared_ptr<WalletService> wallet = std::make_shared<WalletService>("wallet", journal);
    std::shared_ptr<ShopService> shop = std::make_shared<ShopService>("shop", journal);
    Engine::LogCapture logs;
};

TEST_F(ServiceLocatorTest, FetchingAnAbsentTypeThrowsWithItsQualifiedName) {
    // Caught by hand because the message text is compared too; FAIL covers the case in which
    // nothing is thrown.
    try {
        ServiceLocator::GetService<WalletService>();
        FAIL() << "expected an invalid-operation error";
    } catch (const Engine::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "No service of type CoreTests.WalletService registered.");
    }
    EXPECT_EQ(ServiceLocator::Count(), 0u) << "nothing is created on demand";
}

TEST_F(ServiceLocatorTest, ASecondRegistrationIsDroppedWithAWarningAndNothingIsDisposed) {
    auto second = std::make_shared<WalletService>("second", journal);
    ServiceLocator::RegisterService<WalletService>(wallet);
    ServiceLocator::RegisterService<WalletService>(second);

    EXPECT_EQ(&ServiceLocator::GetService<WalletService>(), wallet.get());
    EXPECT_EQ(
        logs.Count(Engine::LogLevel::Warning, "Service of type CoreTests.WalletService already registered."),
        1u);
    EXPECT_TRUE(journal.empty());
    // A count of one means that the local pointer is the sole owner left.
    EXPECT_EQ(second.use_count(), 1) << "the locator keeps no hold on the dropped service";
}

TEST_F(ServiceLocatorTest, TheKeyIsTheTypeNamedAtRegistrationNotTheObjectsType) {
    // Filed under the base: found under the base only.
    ServiceLocator::RegisterService<JournalService>(wallet);
    EXPECT_EQ(&ServiceLocator::GetService<JournalService>(), wallet.get());
    // The object really is a WalletService, but it was filed under JournalService, so its own type
    // finds nothing.
    EXPECT_THROW(ServiceLocator::GetService<WalletService>(), Engine::InvalidOperationError);

    // Filed under a derived type: not found under a sibling, and the base key stays separate.
    ServiceLocator::RegisterService<ShopService>(shop);
    EXPECT_EQ(&ServiceLocator::GetService<ShopService>(), shop.get());
    EXPECT_EQ(&ServiceLocator::GetService<JournalService>(), wallet.get());
    // The wallet sits under JournalService and the shop under ShopService. Neither key was taken
    // before, so no warning is logged either.
    EXPECT_EQ(ServiceLocator::Count(), 2u);
    EXPECT_TRUE(logs.Entries().empty());
}

TEST_F(ServiceLocatorTest, UnregisterDisposesBeforeRemovingAndIgnoresAbsentTypes) {
    ServiceLocator::UnregisterService<WalletService>();
    EXPECT_TRUE(journal.empty());

    ServiceLocator::RegisterService<WalletService>(wallet);
    ServiceLocator::RegisterService<ShopService>(shop);
    bool filedDuringDispose = false;
    // Dispose looks up its own type in the locator and stores the answer in the test's local flag,
    // which makes the order of disposing and removing visible from outside.
    struct Probe : IService {
        bool* seen;
        explicit Probe(bool* seen) : seen(seen) {}
        void Dispose() override { *seen = ServiceLocator::HasService<Probe>(); }
    };
    ServiceLocator::RegisterService<Probe>(std::make_shared<Probe>(&filedDuringDispose));

    ServiceLocator::UnregisterService<Probe>();
    EXPECT_TRUE(filedDuringDispose) << "the service is disposed while it is still filed";
    EXPECT_FALSE(ServiceLocator::HasService<Probe>());

    ServiceLocator::UnregisterService<WalletService>();
    // Only the wallet has written an entry; the shop is still registered and has not been
    // disposed.
    EXPECT_EQ(journal, std::vector<std::string>{"wallet.Dispose"});
    EXPECT_THROW(ServiceLocator::GetService<WalletService>(), Engine::InvalidOperationError);
    EXPECT_EQ(&ServiceLocator::GetService<ShopService>(), shop.get());
}

TEST_F(ServiceLocatorTest, ResetDisposesEveryServiceOnceThenEveryFetchFails) {
    ServiceLocator::Reset();
    EXPECT_TRUE(journal.empty()) << "reset of an empty locator does nothing";

    ServiceLocator::RegisterService<WalletService>(wallet);
    ServiceLocator::RegisterService<ShopService>(shop);
    ServiceLocator::Reset();

    EXPECT_EQ(wallet->disposeCount, 1);
    EXPECT_EQ(shop->disposeCount, 1);
    EXPECT_EQ(ServiceLocator::Count(), 0u);
    EXPECT_THROW(ServiceLocator::GetService<WalletService>(), Engine::InvalidOperationError);
    EXPECT_THROW(ServiceLocator::GetService<ShopService>(), Engine::InvalidOperationError);

    // The first reset emptied the table, so this one finds no service to dispose.
    ServiceLocator::Reset();
    EXPECT_EQ(wallet->disposeCount, 1) << "a reset service is not disposed again";
}

TEST_F(ServiceLocatorTest, ADisposeErrorDuringResetStopsTheResetAndKeepsTheMap) {
    ServiceLocator::RegisterService<WalletService>(wallet);
    ServiceLocator::RegisterService<ShopService>(shop);
    wallet->throwOnDispose = true;

    // Reset reaches the wallet, which was registered first, and the exception leaves before the
    // shop's turn and before the table is cleared. Both entries therefore remain, including the
    // wallet's, although its Dispose has already run. A later reset will dispose the wallet again.
    EXPECT_THROW(ServiceLocator::Reset(), std::runtime_error);
    EXPECT_EQ(shop->disposeCount, 0) << "services after the failing one are not disposed";
    EXPECT_EQ(ServiceLocator::Count(), 2u);
    EXPECT_EQ(&ServiceLocator::GetService<ShopService>(), shop.get());
}

TEST_F(ServiceLocatorTest, ADisposeThatUsesTheLocatorDoesNotDisturbReset) {
    // A service whose Dispose unregisters another one (as a service tearing down a partner might).
    struct Chained : IService {
        // Removes an entry while Reset is still working through the services. This one is
        // registered before the shop, so the shop disappears before its own turn comes.
        void Dispose() override { ServiceLocator::UnregisterService<ShopService>(); }
    };
    ServiceLocator::RegisterService<Chained>(std::make_shared<Chained>());
    ServiceLocator::RegisterService<ShopService>(shop);
    ServiceLocator::RegisterService<WalletService>(wallet);

    // Chained disposes and removes the shop, and the wallet is disposed in its turn. Reset must
    // pass over the shop, because a second Dispose would raise its count to 2.
    ServiceLocator::Reset();
    EXPECT_EQ(ServiceLocator::Count(), 0u);
    EXPECT_EQ(wallet->disposeCount, 1);
    EXPECT_EQ(shop->disposeCount, 1) << "disposed once, by the chained unregistration";
}

}  // namespace CoreTests
