#include <ruv/platform.h>
#include <ruv/serviceregistry.h>
#include <ruv/standin/testkit.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_events;

struct Alpha : ruv::IService {
    static int s_live;
    Alpha() { ++s_live; }
    ~Alpha() override
    {
        --s_live;
        g_events.push_back("~Alpha");
    }
};
int Alpha::s_live = 0;

struct Beta : ruv::IService {
    ~Beta() override { g_events.push_back("~Beta"); }
};

// Counts its own lifetime and the calls the registry makes on it.
struct ProbeFactory : ruv::Factory<ruv::IService> {
    static int s_live;
    int failuresLeft = 0;
    ProbeFactory() { ++s_live; }
    ~ProbeFactory() override { --s_live; }
    ruv::IService* Create() override
    {
        if (failuresLeft > 0) {
            --failuresLeft;
            return nullptr;
        }
        return new Beta();
    }
    void Destroy(ruv::IService* object) override { delete object; }
    void OnRegistered() override { g_events.push_back("registered"); }
    void OnReleased() override { g_events.push_back("released"); }
    int GetMaxInstances() const override { return 1; }
};
int ProbeFactory::s_live = 0;

// A service whose constructor asks for itself.
struct SelfSeeking : ruv::IService {
    ruv::IService* seen = reinterpret_cast<ruv::IService*>(1);
    SelfSeeking() { seen = ruv::getServiceRegistry()->Get("self"); }
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruv::standin::ResetRegistry();
        g_events.clear();
    }
    void TearDown() override { ruv::standin::ResetRegistry(); }

    ruv::ServiceRegistry& registry = *ruv::getServiceRegistry();
};

TEST_F(RegistryTest, BothRoutesReachOneRegistry)
{
    ASSERT_NE(ruv::platform(), nullptr);
    EXPECT_EQ(ruv::platform()->GetServiceRegistry(), ruv::getServiceRegistry());
    EXPECT_EQ(ruv::getServiceRegistry(), ruv::getServiceRegistry());
}

TEST_F(RegistryTest, CreatesOnFirstRequestAndReturnsTheSameObject)
{
    registry.Register<Alpha>("alpha");
    EXPECT_TRUE(registry.Has("alpha"));
    EXPECT_EQ(Alpha::s_live, 0);

    ruv::IService* first = registry.Get("alpha");
    ASSERT_NE(dynamic_cast<Alpha*>(first), nullptr);
    EXPECT_EQ(registry.Get("alpha"), first);
    EXPECT_EQ(ruv::platform()->GetServiceRegistry()->Get("alpha"), first);
    EXPECT_EQ(Alpha::s_live, 1);
}

TEST_F(RegistryTest, UnknownAndNullNamesGiveNull)
{
    registry.Register<Alpha>("alpha");
    EXPECT_EQ(registry.Get("Alpha"), nullptr);
    EXPECT_EQ(registry.Get(nullptr), nullptr);
    EXPECT_FALSE(registry.Has(nullptr));
    EXPECT_FALSE(registry.Has("beta"));
}

TEST_F(RegistryTest, FirstRegistrationWinsAndRefusedFactoriesAreDeleted)
{
    auto* first = new ProbeFactory();
    registry.RegisterInternal("svc", first);
    registry.RegisterInternal("svc", new ProbeFactory());
    registry.RegisterInternal(nullptr, new ProbeFactory());
    registry.RegisterInternal("none", nullptr);
    EXPECT_EQ(ProbeFactory::s_live, 1);
    EXPECT_FALSE(registry.Has("none"));
    EXPECT_EQ(g_events, std::vector<std::string>{"registered"});

    registry.Register<Alpha>("svc");
    EXPECT_NE(dynamic_cast<Beta*>(registry.Get("svc")), nullptr);
    EXPECT_EQ(Alpha::s_live, 0);
}

TEST_F(RegistryTest, FailedCreationIsNotRemembered)
{
    auto* factory = new ProbeFactory();
    factory->failuresLeft = 1;
    registry.RegisterInternal("svc", factory);
    EXPECT_EQ(registry.Get("svc"), nullptr);
    ruv::IService* made = registry.Get("svc");
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(registry.Get("svc"), made);
}

TEST_F(RegistryTest, ReleaseDestroysNewestFirstAndKeepsFactories)
{
    registry.Register<Alpha>("alpha");
    registry.RegisterInternal("beta", new ProbeFactory());
    g_events.clear();
    registry.Get("alpha");
    registry.Get("beta");

    registry.ReleaseServices();
    EXPECT_EQ(g_events, (std::vector<std::string>{"~Beta", "released", "~Alpha"}));
    EXPECT_EQ(Alpha::s_live, 0);
    EXPECT_EQ(ProbeFactory::s_live, 1);

    EXPECT_NE(registry.Get("alpha"), nullptr);
    EXPECT_EQ(Alpha::s_live, 1);
}

TEST_F(RegistryTest, ScopedReleaseAndResetRegistry)
{
    registry.Register<Alpha>("alpha");
    registry.RegisterInternal("beta", new ProbeFactory());
    {
        ruv::standin::ScopedServiceRelease release;
        registry.Get("alpha");
        EXPECT_EQ(Alpha::s_live, 1);
    }
    EXPECT_EQ(Alpha::s_live, 0);
    EXPECT_TRUE(registry.Has("alpha"));

    registry.Get("alpha");
    ruv::standin::ResetRegistry();
    EXPECT_EQ(Alpha::s_live, 0);
    EXPECT_EQ(ProbeFactory::s_live, 0);
    EXPECT_FALSE(registry.Has("alpha"));
    EXPECT_EQ(registry.Get("alpha"), nullptr);
}

TEST_F(RegistryTest, ServiceAskingForItselfWhileMadeGetsNull)
{
    registry.Register<SelfSeeking>("self");
    auto* service = dynamic_cast<SelfSeeking*>(registry.Get("self"));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->seen, nullptr);
    EXPECT_EQ(registry.Get("self"), service);
}

TEST_F(RegistryTest, ConcurrentFirstRequestsShareOneObject)
{
    registry.Register<Alpha>("alpha");
    std::vector<ruv::IService*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([this, &seen, i] { seen[i] = registry.Get("alpha"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(Alpha::s_live, 1);
    for (ruv::IService* service : seen) {
        EXPECT_EQ(service, seen[0]);
    }
}

TEST(BasicFactoryTest, MakesDestroysAndAnswersOne)
{
    ruv::internal::FactoryAdapater<ruv::internal::BasicFactory<Alpha>, Alpha> adapter;
    EXPECT_EQ(adapter.GetMaxInstances(), 1);
    ruv::IService* made = adapter.Create();
    ASSERT_NE(dynamic_cast<Alpha*>(made), nullptr);
    EXPECT_EQ(Alpha::s_live, 1);
    adapter.Destroy(made);
    adapter.Destroy(nullptr);
    EXPECT_EQ(Alpha::s_live, 0);
}

}  // namespace
