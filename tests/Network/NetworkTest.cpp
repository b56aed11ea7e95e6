// The session object and its interface with real sessions on 127.0.0.1: three Network objects
// in this process, on free ports, with short time-outs.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "BaseComponents/Exception.h"
#include "Network/NetInterface.h"
#include "Network/Network.h"
#include "support/NetSessions.h"
#include "WaitFor.h"

namespace {

using network::NetPeer;
using network::Network;

// Slots are plain function pointers: they count into globals.
std::atomic<int> g_peersChanged{0};
std::atomic<int> g_becameHost{0};
void CountPeersChanged() { ++g_peersChanged; }
void CountBecameHost() { ++g_becameHost; }

// Ids and Names both go through here, so their results follow the order of GetPeers and entry i of
// one belongs to entry i of the other as long as the list does not change between the two calls.
// remove_cvref_t is needed because applying a member pointer to an element yields a reference,
// which a vector cannot hold.
template <class Field>
auto Each(const Network& n, Field field) {
    std::vector<NetPeer> peers;
    n.GetPeers(peers);
    std::vector<std::remove_cvref_t<decltype(peers[0].*field)>> values;
    for (const NetPeer& p : peers) {
        values.push_back(p.*field);
    }
    return values;
}
std::vector<std::int32_t> Ids(const Network& n) { return Each(n, &NetPeer::Id); }
std::vector<std::wstring> Names(const Network& n) { return Each(n, &NetPeer::Name); }

// The reserved data of the sessions answering on `port`, as the peer layer hands them over.
std::vector<std::vector<std::uint8_t>> ReservedDataOn(std::uint16_t port) {
    // The state shared between the handler and the waiting test: the mutex guards the answers,
    // while done is atomic so that it can be polled without the lock.
    struct Seen {
        std::mutex mutex;
        std::vector<std::vector<std::uint8_t>> data;
        std::atomic<bool> done{false};
    } seen;
    // It captures nothing, so it can be passed as a plain function pointer; what it needs comes in
    // through the context, which is the address of seen.
    const auto handle = [](void* context, dplay::DWORD type, void* message) -> dplay::HRESULT {
        auto& s = *static_cast<Seen*>(context);
        if (type == dplay::DPN_MSGID_ENUM_HOSTS_RESPONSE) {
            const auto* answer = static_cast<dplay::MsgEnumHostsResponse*>(message);
            const dplay::ApplicationDesc& d = *answer->pApplicationDescription;
            const auto* p = static_cast<const std::uint8_t*>(d.pvApplicationReservedData);
            std::lock_guard lock(s.mutex);
            s.data.emplace_back(p, p + d.dwApplicationReservedDataSize);
        } else if (type == dplay::DPN_MSGID_ASYNC_OP_COMPLETE) {
            s.done = true;
        }
        return dplay::DPN_OK;
    };
    {
        // The inner scope destroys the seeker while seen still exists and before its data is read
        // without the lock.
        dplay::Peer seeker;
        seeker.Initialize(&seen, handle, 0);
        dplay::ApplicationDesc desc;
        desc.guidApplication = network::kApplicationGuid;
        dplay::DPNHANDLE h = 0;
        seeker.EnumHosts(desc, port, 1, 100, 200, &h);
        // The result is ignored: if the search does not complete in time, the answers gathered so
        // far are returned and the caller's check of their number decides.
        WaitFor([&] { return seen.done.load(); });
    }
    return seen.data;
}

class NetworkTest : public ::testing::Test {
protected:
    // The counters are globals and would carry over from one test to the next in the same process.
    void SetUp() override {
        testsupport::UseLoopbackSessions();
        g_peersChanged = 0;
        g_becameHost = 0;
    }

    std::unique_ptr<Network> Make(const std::wstring& player) { return testsupport::MakePlayer(player); }

    std::unique_ptr<Network> Host(const std::wstring& mission = L"Demo", std::int32_t slots = 4) {
        return testsupport::HostSession(mission, slots);
    }

    // A failed join is recorded but the object is still returned, because the fatal ASSERT form
    // cannot be used in a function that returns a value.
    std::unique_ptr<Network> Join(Network& host, const std::wstring& player) {
        auto n = testsupport::JoinSession(host, player);
        EXPECT_TRUE(n->IsNetworkGame);
        return n;
    }
};

TEST_F(NetworkTest, PlayersShareTheListAndTheMissionArrivesWhole) {
    const std::wstring mission = L"TwentyCharMissionNam";
    ASSERT_EQ(mission.size(), 20u);
    auto host = Host(mission);
    EXPECT_TRUE(host->IsNetworkGame);
    ASSERT_TRUE(WaitFor([&] { return host->LocalId != -1; }));
    // The name and its terminating 0 as UTF-16.
    const auto reserved = ReservedDataOn(host->Interface().GetLocalPort());
    ASSERT_EQ(reserved.size(), 1u);
    // 20 characters and the 0 make 21 units of 2 bytes, 42 in all; a name cut short or sent
    // without its 0 would give less.
    EXPECT_EQ(reserved[0].size(), 42u);

    // Found by enumeration, joined by its listed name.
    auto ann = Make(L"Ann");
    ann->Interface().SetPort(host->Interface().GetLocalPort());
    ann->Interface().EnumHosts();
    EXPECT_TRUE(ann->Interface().IsEnumerating());
    std::vector<network::HostInfo> hosts;
    ASSERT_TRUE(WaitFor([&] {
        hosts.clear();
        ann->Interface().GetHosts(hosts);
        return !hosts.empty();
    }));
    EXPECT_EQ(hosts[0].SessionName, L"Battle");
    EXPECT_EQ(hosts[0].MissionName, mission);
    // A name that is not listed is refused by the return value, and the attempt must not spoil the
    // join by the right name that follows.
    EXPECT_FALSE(ann->Interface().ConnectToHost(L"Nobody"));
    ASSERT_TRUE(ann->Interface().ConnectToHost(L"Battle"));
    EXPECT_EQ(ann->Interface().GetSessionMission(), mission);
    EXPECT_EQ(ann->Interface().GetSessionName(), L"Battle");
    EXPECT_TRUE(ann->IsNetworkGame);
    EXPECT_TRUE(WaitFor([&] { return !ann->Interface().IsEnumerating(); }));

    // A second player named Ann: names need not be unique, so only the ids tell the two apart.
    auto twin = Join(*host, L"Ann");
    EXPECT_EQ(twin->Interface().GetSessionMission(), mission);
    ASSERT_TRUE(WaitFor([&] { return Ids(*host).size() == 3 && Ids(*ann).size() == 3; }));
    // The host's list is the reference. Players stand in the order they joined, so index 0 is the
    // host, 1 the first Ann and 2 her twin.
    const std::vector<std::int32_t> ids = Ids(*host);
    EXPECT_EQ(Ids(*ann), ids);
    EXPECT_EQ(Ids(*twin), ids);
    const std::vector<std::wstring> names = {L"Host", L"Ann", L"Ann"};
    EXPECT_EQ(Names(*host), names);
    EXPECT_EQ(Names(*twin), names);
    EXPECT_EQ(host->LocalId, ids[0]);
    EXPECT_EQ(ann->LocalId, ids[1]);
    EXPECT_EQ(twin->LocalId, ids[2]);
    EXPECT_EQ(twin->HostId, ids[0]);
    EXPECT_TRUE(host->IsPeerAtTurn(12345));
    EXPECT_FALSE(host->IsPeerAtTurn(ids[1]));
}

TEST_F(NetworkTest, SlotsRunOnlyInDeliverEvents) {
    auto host = Host();
    // Set after the session opened, yet it still hears of the host's own player: that event waits
    // for the first DeliverEvents.
    host->OnPeersChanged = &CountPeersChanged;
    auto ann = Join(*host, L"Ann");
    ASSERT_TRUE(WaitFor([&] { return Ids(*host).size() == 2; }));
    // The list already holds both players while the slot has not run, so GetPeers can be ahead of
    // what the slots have been told.
    EXPECT_EQ(g_peersChanged, 0);
    host->DeliverEvents();
    EXPECT_EQ(g_peersChanged, 2);  // its own player, then Ann
    host->DeliverEvents();
    EXPECT_EQ(g_peersChanged, 2);
}

TEST_F(NetworkTest, RefusedJoinsLeaveTheHostAlone) {
    struct Case {
        const char* what;
        bool accept;
        std::int32_t slots;
    };
    // Each case has one reason to refuse: the first has free places out of 4 but the flag is off,
    // the second accepts but its single place is taken by the host itself.
    for (const Case& c : {Case{"connections not accepted", false, 4}, Case{"full", true, 1}}) {
        SCOPED_TRACE(c.what);
        auto host = Host(L"Demo", c.slots);
        host->AcceptConnections = c.accept;
        auto late = Make(L"Late");
        late->Interface().SetPort(host->Interface().GetLocalPort());
        EXPECT_FALSE(late->Interface().Connect(L"127.0.0.1"));
        EXPECT_FALSE(late->IsNetworkGame);
        EXPECT_TRUE(Ids(*late).empty());
        EXPECT_EQ(Ids(*host).size(), 1u);
    }
}

TEST_F(NetworkTest, AMissionNameThatIsNoFolderNameFailsTheJoin) {
    // Separators, a drive, the dot names, an empty name and a control character. The escape \x01
    // ends at y because y is no hex digit; a letter from a to f there would become part of it.
    for (const wchar_t* bad : {L"../Other", L"a/b", L"a\\b", L"C:", L"..", L".", L"", L"x\x01y"}) {
        EXPECT_FALSE(network::IsMissionFolderName(bad)) << std::wstring(bad).size();
    }
    EXPECT_TRUE(network::IsMissionFolderName(L"Demo mission 2"));

    auto host = Host(L"../Other");
    auto late = Make(L"Late");
    late->Interface().SetPort(host->Interface().GetLocalPort());
    EXPECT_FALSE(late->Interface().Connect(L"127.0.0.1"));
    EXPECT_FALSE(late->IsNetworkGame);
    EXPECT_TRUE(Ids(*late).empty());
    // Its answers are not listed either.
    late->Interface().SetPort(host->Interface().GetLocalPort());
    late->Interface().EnumHosts();
    EXPECT_TRUE(WaitFor([&] { return !late->Interface().IsEnumerating(); }));
    // The first search has ended by now. As a new search keeps the answers of the one before, an
    // entry wrongly taken then would still show up here.
    late->Interface().EnumHosts();
    std::vector<network::HostInfo> hosts;
    late->Interface().GetHosts(hosts);
    EXPECT_TRUE(hosts.empty());
}

TEST_F(NetworkTest, AnswersOfOneSessionMakeOneEntryThatOutlivesOneSearch) {
    auto seeker = Make(L"Seeker");
    network::NetInterface& ni = seeker->Interface();
    // Hands an answer straight to the interface, without a real session. The first byte of the
    // instance id tells sessions apart. The descriptor points at locals, so they are valid only
    // during the call; char16_t keeps the mission in UTF-16 whatever the width of wchar_t.
    const auto answer = [&](std::uint8_t instance, const std::wstring& name) {
        dplay::ApplicationDesc desc;
        desc.guidInstance.bytes[0] = instance;
        desc.guidApplication = network::kApplicationGuid;
        desc.pwszSessionName = name.c_str();
        const char16_t mission[] = u"Demo";
        desc.pvApplicationReservedData = mission;
        desc.dwApplicationReservedDataSize = sizeof mission;
        ni.OnEnumHostsResponse({&desc, {}, 1});
    };
    // Two answers of instance 1 leave one entry, which takes the newer name and keeps its place
    // ahead of instance 2.
    answer(1, L"Old name");
    answer(1, L"New name");
    answer(2, L"Other");
    std::vector<network::HostInfo> hosts;
    ni.GetHosts(hosts);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].SessionName, L"New name");
    EXPECT_EQ(hosts[0].MissionName, L"Demo");
    // A new search still lists what answered the previous one; the one after it does not.
    ni.EnumHosts();
    hosts.clear();
    ni.GetHosts(hosts);
    EXPECT_EQ(hosts.size(), 2u);
    // Only instance 2 answers the second search, so the third one drops instance 1, last heard two
    // searches back, and keeps instance 2.
    answer(2, L"Other again");
    hosts.clear();
    ni.GetHosts(hosts);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[1].SessionName, L"Other again");
    ni.EnumHosts();
    hosts.clear();
    ni.GetHosts(hosts);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].SessionName, L"Other again");
}

TEST_F(NetworkTest, HostingOnATakenPortNamesTheConflict) {
    auto first = Host();
    auto second = Make(L"Second");
    second->Interface().SetPort(first->Interface().GetLocalPort());
    // Host reports the conflict by throwing, so FAIL is reached only if it returned normally.
    try {
        second->Interface().Host(4);
        FAIL() << "hosted on a taken port";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"NetInterface: Host port conflict"), std::wstring::npos);
    }
    EXPECT_FALSE(second->IsNetworkGame);
}

TEST_F(NetworkTest, HostLeavingMigratesAndTheSessionGoesOn) {
    auto host = Host();
    auto ann = Join(*host, L"Ann");
    auto bob = Join(*host, L"Bob");
    ann->OnBecameHost = &CountBecameHost;
    bob->OnBecameHost = &CountBecameHost;
    host->Close();
    EXPECT_FALSE(host->IsNetworkGame);
    // Each remaining player learns of the change on its own, so both must name Ann, who joined
    // before Bob, before the lists are compared.
    ASSERT_TRUE(WaitFor([&] {
        return ann->HostId == ann->LocalId && bob->HostId == ann->LocalId;
    }));
    EXPECT_EQ(Ids(*ann), (std::vector<std::int32_t>{ann->LocalId, bob->LocalId}));
    EXPECT_EQ(Ids(*bob), Ids(*ann));
    // Both slots share one counter. Bob delivers first, so the 0 shows that he was not told he
    // became host, and the later 1 can only be Ann's.
    bob->DeliverEvents();
    EXPECT_EQ(g_becameHost, 0);
    ann->DeliverEvents();
    EXPECT_EQ(g_becameHost, 1);
    EXPECT_TRUE(ann->IsNetworkGame);
}

TEST_F(NetworkTest, TerminatedSessionEmptiesTheListOnceAndResetHostsAgain) {
    auto host = Host();
    auto ann = Join(*host, L"Ann");
    ann->OnPeersChanged = &CountPeersChanged;
    // Delivers the events of the join and then clears the counter, so that the 1 below counts only
    // the end of the session.
    ann->DeliverEvents();
    g_peersChanged = 0;
    // Unlike Close in the migration test, Leave by the host ends the session for everybody: Ann
    // does not take over but loses her list and her game.
    host->Interface().Leave();
    EXPECT_FALSE(host->IsNetworkGame);
    ASSERT_TRUE(WaitFor([&] { return Ids(*ann).empty() && !ann->IsNetworkGame; }));
    ann->DeliverEvents();
    EXPECT_EQ(g_peersChanged, 1);

    // After a reset the interface is fresh: it hosts again and is joined again.
    ann->Interface().Reset();
    EXPECT_FALSE(ann->IsNetworkGame);
    EXPECT_EQ(ann->LocalId, -1);
    ann->Interface().SetPort(0);
    // Needed before hosting: a joiner refuses a session whose mission is no folder name, and an
    // empty name is none.
    ann->Interface().SetSessionMission(L"Demo");
    ann->Interface().Host(2);
    EXPECT_TRUE(ann->IsNetworkGame);
    auto bob = Join(*ann, L"Bob");
    EXPECT_TRUE(WaitFor([&] { return Ids(*ann).size() == 2 && Ids(*bob).size() == 2; }));
}

TEST_F(NetworkTest, RemovedPlayerIsGoneEverywhereAndFailuresStayInTheHandler) {
    auto host = Host();
    auto ann = Join(*host, L"Ann");
    auto bob = Join(*host, L"Bob");
    host->Interface().DestroyPeer(bob->LocalId);
    EXPECT_TRUE(WaitFor([&] { return Ids(*host).size() == 2 && Ids(*ann).size() == 2; }));
    // The removed player does not just miss itself in the list: its whole list empties and it is
    // out of the network game.
    EXPECT_TRUE(WaitFor([&] { return Ids(*bob).empty() && !bob->IsNetworkGame; }));

    // A creation the layer cannot describe changes nothing and does not throw.
    dplay::MsgCreatePlayer unknown{999};
    // Called directly with the object as context, as the layer would call it. The failure must end
    // inside the handler, which still answers DPN_OK, and the later DeliverEvents must not trip
    // over it either.
    EXPECT_EQ(Network::MessageHandler(host.get(), dplay::DPN_MSGID_CREATE_PLAYER, &unknown),
              dplay::DPN_OK);
    EXPECT_EQ(Ids(*host).size(), 2u);
    host->DeliverEvents();
}

}  // namespace
