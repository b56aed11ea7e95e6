// The LAN query: sending it for an enumeration, answering it as a host, reading the answers.

#include <cstring>

#include "Platform/dplay/PeerImpl.h"

namespace dplay {

using namespace wire;

// Begins a LAN query on the layer's thread. There is one enumeration at a time: a new one replaces
// the one still running, whose handle gets its completion with DPNERR_USERCANCEL.
void Peer::Impl::StartEnumeration(const Request& request) {
    if (enumeration.active) {
        Outgoing o;
        o.type = DPN_MSGID_ASYNC_OP_COMPLETE;
        o.handle = enumeration.handle;
        o.code = DPNERR_USERCANCEL;
        out.push_back(std::move(o));
    }
    enumeration = Enumeration{};
    enumeration.active = true;
    enumeration.handle = request.handle;
    enumeration.application = request.application;
    for (const std::string& target : tuning.enumerationTargets) {
        ENetAddress address;
        // Takes numeric addresses and looks up no names, so the thread never waits for DNS; a
        // target that does not parse is skipped.
        if (enet_address_set_host_ip(&address, target.c_str()) == 0) {
            address.port = request.port;
            enumeration.targets.push_back(address);
        }
    }
    // Zero tries still sends once.
    enumeration.triesLeft = std::max<DWORD>(request.tries, 1);
    enumeration.retry = milliseconds(request.retryMs);
    enumeration.timeout = milliseconds(request.timeoutMs);
    // Due at once, so the first query goes out on the next RunEnumeration.
    enumeration.next = Clock::now();
}

void Peer::Impl::RunEnumeration(Clock::time_point now) {
    Enumeration& e = enumeration;
    if (!e.active) {
        return;
    }
    if (e.triesLeft > 0 && now >= e.next) {
        // The layout is magic at 0, version at 4 and application at 6, ending at byte 22. Query
        // reads the same offsets.
        std::uint8_t query[kQuerySize];
        std::memcpy(query, kQueryMagic, 4);
        std::memcpy(query + 4, &kVersion, 2);
        std::memcpy(query + 6, e.application.bytes, 16);
        ENetBuffer buffer{query, sizeof query};
        for (const ENetAddress& target : e.targets) {
            // Goes out on the bare socket, outside ENet's links, so nothing resends a lost query;
            // the repeated tries make up for that.
            enet_socket_send(host->socket, &target, &buffer, 1);
        }
        e.lastSent = now;
        --e.triesLeft;
        e.next = now + e.retry;
        // Moved on with each try, so the timeout counts from the last one. Three tries 500 ms
        // apart with a timeout of 1000 go out at 0, 500 and 1000 and complete at 2000.
        e.end = now + e.timeout;
    }
    if (e.triesLeft == 0 && now >= e.end) {
        e.active = false;
        Outgoing o;
        o.type = DPN_MSGID_ASYNC_OP_COMPLETE;
        o.handle = e.handle;
        out.push_back(std::move(o));
    }
}

// ENet calls this for each datagram before reading it as its own protocol. 1 means consumed, 0
// leaves it to ENet. Being static, it finds its peer through t_current, which is set on the
// layer's thread.
int Peer::Impl::Intercept(ENetHost* host, ENetEvent*) {
    const std::uint8_t* data = host->receivedData;
    const std::size_t size = host->receivedDataLength;
    if (size < 4 || data[0] != kQueryMagic[0] || data[1] != kQueryMagic[1] || !t_current) {
        return 0;
    }
    if (std::memcmp(data, kQueryMagic, 4) == 0) {
        t_current->Query(data, size, host->receivedAddress);
    } else if (std::memcmp(data, kAnswerMagic, 4) == 0) {
        t_current->Answer(data, size, host->receivedAddress);
    }
    return 1;
}

// Allows each source address a number of answers per window of about a second. With a limit of 5,
// counts 0 to 4 pass and the sixth query is refused until the window restarts.
bool Peer::Impl::AnswerAllowed(std::uint32_t source, Clock::time_point now) {
    // Keeps the map from growing with the number of sources. Windows past their second would
    // restart anyway, so forgetting them changes no decision.
    if (answerRates.size() > 256) {
        std::erase_if(answerRates,
                      [now](const auto& r) { return now - r.second.start > milliseconds(1000); });
    }
    RateWindow& w = answerRates[source];
    if (now - w.start > milliseconds(1000)) {
        w = {now, 0};
    }
    return w.count++ < tuning.enumerationAnswersPerSecond;
}

void Peer::Impl::Query(const std::uint8_t* data, std::size_t size, const ENetAddress& from) {
    std::uint16_t version;
    GUID application;
    if (size != kQuerySize) {
        return;
    }
    std::memcpy(&version, data + 4, 2);
    std::memcpy(application.bytes, data + 6, 16);
    wire::Writer w;
    {
        std::lock_guard lock(mutex);
        // Silence is the reply to a query for another version or application, and a host that took
        // over by migration does not answer either.
        if (version != kVersion || role != Role::Host || migrated ||
            application != session.application) {
            return;
        }
        // Asked after the match, so that foreign queries do not use up a source's allowance.
        if (!AnswerAllowed(from.host, Clock::now())) {
            return;
        }
        w.Raw(kAnswerMagic, 4);
        w.U16(kVersion);
        w.Guid(session.application);
        w.Guid(session.instance);
        w.U32(session.flags);
        w.U32(session.maxPlayers);
        w.U32(static_cast<std::uint32_t>(players.size()));
        w.Text(session.name);
        w.Block(session.reserved.data(), session.reserved.size());
    }
    // Sent with the lock released. The cast is for ENet's buffer type; sending just reads the
    // bytes.
    ENetBuffer buffer{const_cast<std::uint8_t*>(w.Bytes().data()), w.Bytes().size()};
    enet_socket_send(host->socket, &from, &buffer, 1);
}

// Reads the fields in the order Query writes them; a short answer, leftover bytes or another
// application drops it whole. Each try may be answered, so one session can be reported several
// times.
void Peer::Impl::Answer(const std::uint8_t* data, std::size_t size, const ENetAddress& from) {
    if (!enumeration.active) {
        return;
    }
    wire::Reader r(data + 4, size - 4);
    std::uint16_t version = 0;
    Outgoing o;
    if (!r.U16(version) || !r.Guid(o.answer.application) || !r.Guid(o.answer.instance) ||
        !r.U32(o.answer.flags) || !r.U32(o.answer.maxPlayers) || !r.U32(o.currentPlayers) ||
        !r.Text(o.answer.name) || !r.Block(o.answer.reserved, kMaxReservedData) ||
        !r.AtEnd() || version != kVersion ||
        o.answer.application != enumeration.application) {
        return;
    }
    o.type = DPN_MSGID_ENUM_HOSTS_RESPONSE;
    o.sender = {from.host, from.port};
    o.latency = static_cast<DWORD>(
        std::chrono::duration_cast<milliseconds>(Clock::now() - enumeration.lastSent).count());
    out.push_back(std::move(o));
}

}  // namespace dplay
