// The session: links, joining, leaving and host migration, as the peer's thread runs them.
//
// Joining: the joiner's link to the host sends JOIN (GUID, name); the host asks INDICATE_CONNECT,
// then ACCEPTs with an id, a token, the description and the players (id, address, name), and
// tells each player to EXPECT the joiner. The joiner LINKs to each with the token; once every
// link is acknowledged it is READY, and the host announces it: ADDED to the others, WELCOME to
// the joiner. Game messages that arrive on a link before its player is announced are held.
//
// Joins run side by side, each to its own time-out: when one ends as a player, the host tells
// each join still under way of it (MORE) and the new player to EXPECT them; a joiner's READY
// counts the MOREs it has taken, and only the READY that counts them all admits it. Connections
// that have not joined are few per source address; the host's log hears of each address it
// refuses or drops, at most once a second.

#include <algorithm>
#include <utility>

#include "Platform/dplay/PeerImpl.h"

namespace dplay {

using namespace wire;

// The link's address is stored in the ENet peer, which is how HandleEvent finds the link again. A
// std::list keeps its elements in place, so that pointer and hostLink stay valid while other links
// are added or erased.
Link& Peer::Impl::AddLink(ENetPeer* peer, Link::State state) {
    Link& link = links.emplace_back();
    link.peer = peer;
    link.state = state;
    // RunTimers enforces this deadline for links that are Incoming, Joining, Awaiting or Closing.
    // Links a joiner opens, ToHost and ToPeer, come under the single connectDeadline instead.
    link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
    peer->data = &link;
    // With the minimum and maximum equal, a peer that stops acknowledging is given up after
    // silentTimeoutMs however many resends were tried; the 0 leaves ENet's own resend limit in
    // place.
    enet_peer_timeout(peer, 0, tuning.silentTimeoutMs, tuning.silentTimeoutMs);
    return link;
}

// For messages nobody will receive any more. ReleaseHeldAsReceived is the counterpart that passes
// the packets on; both leave the list empty, so a packet is not released twice.
void Peer::Impl::ReleaseHeld(Link& link) {
    for (ENetPacket* packet : link.held) {
        enet_packet_destroy(packet);
    }
    link.held.clear();
    link.heldBytes = 0;
}

// Reliable and all on one channel, so ENet delivers these messages in the order they were sent.
// The join counts on that: ACCEPT comes before any MORE, and WELCOME before the EXPECTs that
// follow it.
void Peer::Impl::Send(Link& link, const wire::Writer& w) {
    const auto& bytes = w.Bytes();
    enet_peer_send(link.peer, kLayerChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

wire::Writer Peer::Impl::Message(LayerMessage type) {
    wire::Writer w;
    w.U8(type);
    return w;
}

void Peer::Impl::DropLink(Link& link) {
    if (link.dead) {
        return;
    }
    // Cleared first, so that later events on this ENet peer cannot reach a link that is gone.
    // enet_peer_disconnect_now raises no disconnect event on this side, so LinkLost has to be
    // called from here.
    link.peer->data = nullptr;
    enet_peer_disconnect_now(link.peer, 0);
    LinkLost(link);
}

// The first of two stages: the connection stays up but its messages are ignored. When the deadline
// passes, RunTimers calls CloseLink, which starts the orderly disconnect.
void Peer::Impl::Linger(Link& link) {
    ReleaseHeld(link);
    link.state = Link::State::Closing;
    link.deadline = Clock::now() + kLinger;
}

void Peer::Impl::CloseLink(Link& link) {
    link.state = Link::State::Closing;
    link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
    // Tells RunTimers that the goodbye is already under way, so the next time the deadline passes
    // the link is cut instead of closed again.
    link.disconnectSent = true;
    enet_peer_disconnect_later(link.peer, 0);
}

// Marks the link dead but leaves it in the list, because callers may be walking that list; Sweep
// erases it later. What follows depends on the state: losing a player removes it, losing any link
// of a joiner's own fails the whole join, and a link that never became a player ends without a
// message to the handler.
void Peer::Impl::LinkLost(Link& link) {
    link.dead = true;
    ReleaseHeld(link);
    switch (link.state) {
    case Link::State::Player:
        // RemovePlayer is false when the player was already taken out, for instance by the host's
        // REMOVE, so its leaving is not reported twice. It also runs before Migrate, which must
        // not find the old host in the list.
        if (RemovePlayer(link.id) && link.id == HostId()) {
            Migrate();
        }
        break;
    case Link::State::ToHost:
    case Link::State::ToPeer:
        if (CurrentRole() == Role::Joining) {
            FailConnect(DPNERR_NOCONNECTION);
        }
        break;
    default:
        break;
    }
    if (hostLink == &link) {
        hostLink = nullptr;
    }
}

void Peer::Impl::Sweep() {
    for (auto it = links.begin(); it != links.end();) {
        it = it->dead ? links.erase(it) : std::next(it);
    }
}

// This and HostId take the mutex themselves, and std::mutex is not recursive, so neither may be
// called with it held.
Role Peer::Impl::CurrentRole() {
    std::lock_guard lock(mutex);
    return role;
}

DPNID Peer::Impl::HostId() {
    std::lock_guard lock(mutex);
    return hostId;
}

Link* Peer::Impl::PlayerLink(DPNID id) {
    for (Link& link : links) {
        // Dead links stay in the list until the next Sweep and have to be passed over here.
        if (!link.dead && link.state == Link::State::Player && link.id == id) {
            return &link;
        }
    }
    return nullptr;
}

// The result tells the caller whether the player was still listed. Several paths can report the
// same leaving, and only the first of them emits DESTROY_PLAYER.
bool Peer::Impl::RemovePlayer(DPNID id) {
    {
        std::lock_guard lock(mutex);
        const auto n = std::erase_if(players, [id](const Player& p) { return p.id == id; });
        if (n == 0) {
            return false;
        }
    }
    Emit(DPN_MSGID_DESTROY_PLAYER, id);
    return true;
}

void Peer::Impl::AddPlayer(const Player& player) {
    // Keeps the highest id met so far, from which a new host continues the numbering after a
    // migration.
    maxIdSeen = std::max(maxIdSeen, player.id);
    {
        std::lock_guard lock(mutex);
        players.push_back(player);
    }
    Emit(DPN_MSGID_CREATE_PLAYER, player.id);
}

// No message is exchanged: each remaining player picks the lowest id in its own list. If host 1
// leaves players 2 and 5, both settle on 2, and player 2 finds that this is itself and becomes the
// host.
void Peer::Impl::Migrate() {
    DPNID newHost = 0;
    bool self = false;
    {
        std::lock_guard lock(mutex);
        if (role != Role::Member && role != Role::Host) {
            return;
        }
        for (const Player& p : players) {
            if (newHost == 0 || p.id < newHost) {
                newHost = p.id;
            }
        }
        hostId = newHost;
        self = newHost == localId;
        if (self) {
            role = Role::Host;
        }
    }
    if (self) {
        migrated = true;
        // maxIdSeen also covers ids known only from an EXPECT. With players 2 and 5 left and a
        // joiner expected as 6, the new host hands out 7 next and does not give 6 to someone else.
        nextId = maxIdSeen + 1;
    }
    Emit(DPN_MSGID_HOST_MIGRATE, newHost);
}

// Setting every live link to Closing also keeps its later loss quiet: LinkLost then emits no
// DESTROY_PLAYER and starts no migration. With the role back at None, IncomingConnected turns new
// connections away.
void Peer::Impl::EndSession(HRESULT code) {
    // The links go a little later, so that what the host sent reaches every player before
    // another's leaving does, and no one sees players go before the session ends.
    for (Link& link : links) {
        if (!link.dead && link.state != Link::State::Closing) {
            Linger(link);
        }
    }
    hostLink = nullptr;
    expectations.clear();
    migrated = false;
    {
        std::lock_guard lock(mutex);
        players.clear();
        role = Role::None;
        localId = hostId = 0;
    }
    Emit(DPN_MSGID_TERMINATE_SESSION, 0, code);
}

void Peer::Impl::HandleEvent(ENetEvent& event) {
    // Links this side opened were attached to their peer by AddLink before the connection came up.
    // A CONNECT without a link is therefore one that somebody else opened.
    auto* link = static_cast<Link*>(event.peer->data);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        if (link) {
            OutgoingConnected(*link);
        } else {
            IncomingConnected(event.peer);
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (link) {
            event.peer->data = nullptr;
            LinkLost(*link);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        // A received packet belongs to this code from here on. GameMessage takes over that
        // ownership, while a layer message is parsed in place and its packet destroyed afterwards.
        if (!link || link->dead) {
            enet_packet_destroy(event.packet);
        } else if (event.channelID == kGameChannel) {
            GameMessage(*link, event.packet);
        } else {
            LayerMessageOn(*link, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
        break;
    default:
        break;
    }
}

void Peer::Impl::IncomingConnected(ENetPeer* peer) {
    // A joiner links to the players the host named; one that joined just before it may see
    // that link before the host's welcome, so a joining peer takes links too.
    const Role r = CurrentRole();
    if (r == Role::None) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    // The new peer has no link yet and does not count itself. With a limit of 4, an address with
    // three unfinished links gets a fourth, and one that already has four is refused.
    std::size_t unfinished = 0;
    for (const Link& link : links) {
        unfinished += !link.dead && link.peer->address.host == peer->address.host &&
                      (link.state == Link::State::Incoming || link.state == Link::State::Joining ||
                       link.state == Link::State::Awaiting);
    }
    if (unfinished >= kUnfinishedPerAddress) {
        const ENetAddress address = peer->address;
        enet_peer_disconnect_now(peer, 0);
        Refused(address, L"too many unfinished connections from there", Clock::now());
        return;
    }
    AddLink(peer, Link::State::Incoming);
}

// Refusals at 0, 200, 400, 700 and 1300 ms from one address give two log messages: the first at
// once, and the one at 1300 ms carrying a count of 3 for those in between. The count travels in
// the code field, and a default time_point means this address has not been logged yet.
void Peer::Impl::Refused(const ENetAddress& address, const wchar_t* reason, Clock::time_point now) {
    RefusalLog& log = refusals[address.host];
    if (log.last != Clock::time_point{} && now - log.last < kRefusalLogInterval) {
        ++log.leftOut;
        return;
    }
    Outgoing o;
    o.type = DPN_MSGID_LINK_REFUSED;
    o.sender = {address.host, address.port};
    o.text = reason;
    o.code = static_cast<HRESULT>(log.leftOut);
    out.push_back(std::move(o));
    log.last = now;
    log.leftOut = 0;
}

// Takes ownership of the packet: it goes to the handler's queue, into the link's held list, or is
// destroyed. Game messages have their own channel, and ENet keeps order only within a channel, so
// one can overtake the ADDED or WELCOME that announces its sender. Links waiting for that
// announcement hold such messages; in the Incoming and Joining states a game message ends the
// link.
void Peer::Impl::GameMessage(Link& link, ENetPacket* packet) {
    switch (link.state) {
    case Link::State::Player: {
        Outgoing o;
        o.type = DPN_MSGID_RECEIVE;
        o.id = link.id;
        o.packet = packet;
        out.push_back(std::move(o));
        return;
    }
    case Link::State::Closing:
        enet_packet_destroy(packet);
        return;
    case Link::State::Awaiting:
    case Link::State::ToHost:
    case Link::State::ToPeer:
        // The limit is 4194304 bytes per link. With 4000000 held, a packet of 200000 would pass
        // it, so that packet is destroyed and the link dropped; leaving out just one message would
        // open a gap in the sender's stream.
        if (link.heldBytes + packet->dataLength <= kMaxHeldBytes) {
            link.held.push_back(packet);
            link.heldBytes += packet->dataLength;
            return;
        }
        break;
    default:
        break;
    }
    enet_packet_destroy(packet);
    DropLink(link);
}

// Call this only after AddPlayer for the link's player, so that the handler sees CREATE_PLAYER
// before the first RECEIVE. The packets now belong to the queued messages, which is why the list
// is cleared without destroying them.
void Peer::Impl::ReleaseHeldAsReceived(Link& link) {
    for (ENetPacket* packet : link.held) {
        Outgoing o;
        o.type = DPN_MSGID_RECEIVE;
        o.id = link.id;
        o.packet = packet;
        out.push_back(std::move(o));
    }
    link.held.clear();
    link.heldBytes = 0;
}

// The link's state decides which messages are acceptable. Anything else, including a message too
// short to hold a type, leaves ok false and costs the sender its link.
void Peer::Impl::LayerMessageOn(Link& link, const std::uint8_t* data, std::size_t size) {
    wire::Reader r(data, size);
    std::uint8_t type = 0;
    r.U8(type);
    bool ok = false;
    switch (link.state) {
    case Link::State::Incoming:
        ok = type == MsgJoin ? Join(link, r) : type == MsgLink && Linked(link, r);
        break;
    case Link::State::Joining:
        ok = type == MsgReady && Ready(link, r);
        break;
    case Link::State::Player:
        // Between players only the host speaks on this channel. On the host itself HostId is its
        // own id, so no link matches and a layer message from an admitted player drops that
        // player.
        ok = link.id == HostId() && FromHost(static_cast<LayerMessage>(type), r);
        break;
    case Link::State::ToHost:
        ok = type == MsgReject   ? Rejected(r)
             : type == MsgAccept ? Accepted(r)
             : type == MsgMore   ? More(r)
                                 : type == MsgWelcome && Welcomed(r);
        break;
    case Link::State::ToPeer:
        ok = type == MsgLinkAck && r.AtEnd() && LinkAcknowledged(link);
        break;
    case Link::State::Closing:
        ok = true;
        break;
    default:
        break;
    }
    // A handler may have ended the link itself, as Rejected does through FailConnect, and then
    // there is nothing left to drop.
    if (!ok && !link.dead) {
        DropLink(link);
    }
}

bool Peer::Impl::Join(Link& link, wire::Reader& r) {
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    GUID application;
    std::wstring name;
    if (!r.U32(magic) || !r.U16(version) || !r.Guid(application) || !r.Text(name) ||
        !r.AtEnd() || magic != kJoinMagic || version != kVersion) {
        return false;
    }
    GUID ours;
    {
        std::lock_guard lock(mutex);
        if (role != Role::Host) {
            return false;
        }
        ours = session.application;
    }
    if (application != ours) {
        Reject(link, DPNERR_INVALIDAPPLICATION);
        // True although the join failed: Reject has queued its answer and put the link into
        // Closing, and returning false would cut it before the answer went out.
        return true;
    }
    link.name = name;
    std::size_t count;
    DWORD limit;
    {
        std::lock_guard lock(mutex);
        count = players.size();
        limit = session.maxPlayers;
    }
    // Joins under way already hold a place. With maxPlayers at 4, three players and one link in
    // Joining make 4, and the next joiner is refused. This link is still Incoming and does not
    // count itself.
    for (const Link& other : links) {
        count += !other.dead && other.state == Link::State::Joining;
    }
    if (limit != 0 && count >= limit) {
        Reject(link, DPNERR_SESSIONFULL);
        Refused(link.peer->address, L"the session is full", Clock::now());
    } else if (AskToAdmit(link) != DPN_OK) {
        Reject(link, DPNERR_HOSTREJECTEDCONNECTION);
        Refused(link.peer->address, L"the session takes nobody now", Clock::now());
    } else {
        Admit(link);
    }
    return true;
}

void Peer::Impl::Reject(Link& link, HRESULT code) {
    wire::Writer w = Message(MsgReject);
    w.U32(static_cast<std::uint32_t>(code));
    Send(link, w);
    CloseLink(link);
}

HRESULT Peer::Impl::AskToAdmit(Link& link) {
    // What is already queued goes out first, so that the handler learns of earlier players and
    // messages before it is asked about this one.
    Deliver(std::exchange(out, {}));
    void* ctx;
    PFNDPNMESSAGEHANDLER fn;
    {
        std::lock_guard lock(mutex);
        ctx = context;
        fn = handler;
    }
    // The mutex is free again by now, so the handler can call functions that take it. Without a
    // handler the joiner is admitted.
    if (!fn) {
        return DPN_OK;
    }
    MsgIndicateConnect m{link.name.c_str(), {link.peer->address.host, link.peer->address.port}};
    return fn(ctx, DPN_MSGID_INDICATE_CONNECT, &m);
}

void Peer::Impl::Admit(Link& link) {
    // The id is used up even if the join fails later, so an EXPECT left over at another player
    // cannot match a later joiner.
    const DPNID id = nextId++;
    maxIdSeen = std::max(maxIdSeen, id);
    const GUID linkToken = RandomGuid();
    link.state = Link::State::Joining;
    link.id = id;
    link.token = linkToken;
    link.moreSent = 0;
    link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);

    // The ACCEPT lists only players already announced. Others still joining are left out;
    // whichever of them is admitted first is made known to the rest by MORE.
    wire::Writer accept = Message(MsgAccept);
    {
        std::lock_guard lock(mutex);
        accept.U32(id);
        accept.U32(hostId);
        accept.Guid(linkToken);
        accept.U32(session.flags);
        accept.Guid(session.instance);
        accept.U32(session.maxPlayers);
        accept.Text(session.name);
        accept.Block(session.reserved.data(), session.reserved.size());
        accept.U16(static_cast<std::uint16_t>(players.size()));
        for (const Player& p : players) {
            accept.U32(p.id);
            accept.U32(p.address.host);
            accept.U16(p.address.port);
            accept.Text(p.name);
        }
    }
    Send(link, accept);
    // The same token goes to the joiner and to every player, which is how a player recognises the
    // joiner's LINK without asking the host.
    wire::Writer expect = Message(MsgExpect);
    expect.U32(id);
    expect.Guid(linkToken);
    expect.Text(link.name);
    for (Link& other : links) {
        if (!other.dead && other.state == Link::State::Player) {
            Send(other, expect);
        }
    }
}

// Suppose A and B join together and both send READY with 0. A is admitted first, B is told of it
// and its moreSent becomes 1. B's READY with 0 is now out of date and is passed over; once B has
// linked to A it sends READY with 1 and is admitted. A count above moreSent cannot be honest and
// drops the link.
bool Peer::Impl::Ready(Link& link, wire::Reader& r) {
    std::uint16_t taken = 0;
    if (!r.U16(taken) || !r.AtEnd() || taken > link.moreSent) {
        return false;
    }
    if (taken != link.moreSent) {
        return true;  // the joiner has yet to link to a player told of since: its READY follows
    }
    link.state = Link::State::Player;
    wire::Writer added = Message(MsgAdded);
    added.U32(link.id);
    for (Link& other : links) {
        if (!other.dead && other.state == Link::State::Player && &other != &link) {
            Send(other, added);
        }
    }
    // Must come before the WELCOME is built: the joiner adds itself only when it finds its own id
    // in that list.
    AddPlayer({link.id, link.name, {link.peer->address.host, link.peer->address.port}, false});
    wire::Writer welcome = Message(MsgWelcome);
    {
        std::lock_guard lock(mutex);
        welcome.U16(static_cast<std::uint16_t>(players.size()));
        for (const Player& p : players) {
            welcome.U32(p.id);
        }
    }
    Send(link, welcome);
    // The joins under way learn of the new player, and it of them.
    wire::Writer more = Message(MsgMore);
    more.U32(link.id);
    more.U32(link.peer->address.host);
    more.U16(link.peer->address.port);
    more.Text(link.name);
    for (Link& other : links) {
        if (!other.dead && other.state == Link::State::Joining) {
            Send(other, more);
            // Raised together with the MORE just queued; a READY that does not count it no longer
            // admits that joiner.
            ++other.moreSent;
            wire::Writer expect = Message(MsgExpect);
            expect.U32(other.id);
            expect.Guid(other.token);
            expect.Text(other.name);
            Send(link, expect);
        }
    }
    return true;
}

// LINK and EXPECT travel over different connections and can arrive in either order. If LINK is
// first, the id and token are kept on the link, which stays Incoming until FromHost takes the
// EXPECT. A second LINK on the same connection is refused.
bool Peer::Impl::Linked(Link& link, wire::Reader& r) {
    std::uint32_t id = 0;
    GUID presented;
    if (!r.U32(id) || !r.Guid(presented) || !r.AtEnd() || id == 0 || link.linkWaiting) {
        return false;
    }
    link.id = id;
    link.token = presented;
    link.linkWaiting = true;
    // The host's word may still be on its way: the link waits for it until its deadline.
    return expectations.count(id) == 0 || CompleteLink(link);
}

bool Peer::Impl::CompleteLink(Link& link) {
    const auto it = expectations.find(link.id);
    // Both the id and the token have to match what the host announced, or the caller drops the
    // link.
    if (it->second.token != link.token) {
        return false;
    }
    link.state = Link::State::Awaiting;
    link.linkWaiting = false;
    link.name = it->second.name;
    link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
    // An expectation serves for one link; a later LINK with the same id finds none and has to wait
    // for a new EXPECT.
    expectations.erase(it);
    Send(link, Message(MsgLinkAck));
    return true;
}

bool Peer::Impl::FromHost(LayerMessage type, wire::Reader& r) {
    std::uint32_t id = 0;
    switch (type) {
    case MsgExpect: {
        Expectation e;
        if (!r.U32(id) || !r.Guid(e.token) || !r.Text(e.name) || !r.AtEnd() || id == 0) {
            return false;
        }
        e.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
        // Noted before the joiner is a player, so that this peer does not hand out the same id
        // should it become host meanwhile.
        maxIdSeen = std::max(maxIdSeen, id);
        expectations[id] = std::move(e);
        for (Link& link : links) {
            if (!link.dead && link.linkWaiting && link.id == id && !CompleteLink(link)) {
                DropLink(link);
            }
        }
        return true;
    }
    case MsgAdded:
        if (!r.U32(id) || !r.AtEnd()) {
            return false;
        }
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Awaiting && link.id == id) {
                link.state = Link::State::Player;
                // The player is announced before the messages held for it are released, so the
                // handler does not receive from an unknown id.
                AddPlayer({id, link.name, {link.peer->address.host, link.peer->address.port},
                           false});
                ReleaseHeldAsReceived(link);
            }
        }
        return true;
    case MsgRemove: {
        if (!r.U32(id) || !r.AtEnd()) {
            return false;
        }
        DPNID self;
        {
            std::lock_guard lock(mutex);
            self = localId;
        }
        // The host sends REMOVE to the removed player too, which recognises its own id and ends
        // its session. The others take the player off the list first, so the later loss of its
        // link is not reported again.
        if (id == self) {
            EndSession(DPNERR_HOSTREJECTEDCONNECTION);
        } else if (RemovePlayer(id)) {
            if (Link* gone = PlayerLink(id)) {
                Linger(*gone);
            }
        }
        return true;
    }
    case MsgTerminate:
        if (!r.AtEnd()) {
            return false;
        }
        EndSession(DPN_OK);
        return true;
    default:
        return false;
    }
}

// REMOVE is queued on the removed player's own link as well. CloseLink disconnects only after
// queued messages have gone out, so that player still learns why it is leaving.
void Peer::Impl::RemoveByHost(DPNID id) {
    if (CurrentRole() != Role::Host) {
        return;
    }
    wire::Writer remove = Message(MsgRemove);
    remove.U32(id);
    for (Link& link : links) {
        if (!link.dead && link.state == Link::State::Player) {
            Send(link, remove);
        }
    }
    if (RemovePlayer(id)) {
        if (Link* gone = PlayerLink(id)) {
            CloseLink(*gone);
        }
    }
}

void Peer::Impl::TerminateByHost() {
    if (CurrentRole() != Role::Host) {
        return;
    }
    for (Link& link : links) {
        if (!link.dead && link.state == Link::State::Player) {
            Send(link, Message(MsgTerminate));
        }
    }
    // EndSession only lets the links linger, which leaves time for the TERMINATE just queued to
    // arrive.
    EndSession(DPN_OK);
}

void Peer::Impl::StartConnect(const Request& request) {
    {
        std::lock_guard lock(mutex);
        // Only connectOutcome changes here; the session or join already in place is left as it
        // was.
        if (role != Role::None) {
            connectOutcome = DPNERR_ALREADYCONNECTED;
            return;
        }
        role = Role::Joining;
        session = Session{};
        session.application = request.application;
    }
    moreTaken = 0;
    // Empty is different from 0: the first READY of a join carries 0 and must still be sent.
    readySent.reset();
    ENetPeer* peer = ConnectTo(request.address);
    if (!peer) {
        return;
    }
    hostLink = &AddLink(peer, Link::State::ToHost);
    connectDeadline = Clock::now() + milliseconds(tuning.connectTimeoutMs);
}

// On a null result FailConnect has already run, so the callers just return and leave the outcome
// alone.
ENetPeer* Peer::Impl::ConnectTo(const Address& to) {
    ENetAddress address;
    address.host = to.host;
    address.port = to.port;
    ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
    if (!peer) {
        FailConnect(DPNERR_NOCONNECTION);
    }
    return peer;
}

// Cuts the links directly instead of through DropLink: the role is still Joining at this point, so
// LinkLost would call back into this function. A link that LinkLost already marked dead is
// skipped.
void Peer::Impl::FailConnect(HRESULT code) {
    for (Link& link : links) {
        if (!link.dead && (link.state == Link::State::ToHost ||
                           link.state == Link::State::ToPeer)) {
            link.peer->data = nullptr;
            enet_peer_disconnect_now(link.peer, 0);
            link.dead = true;
            ReleaseHeld(link);
        }
    }
    hostLink = nullptr;
    offered.clear();
    {
        std::lock_guard lock(mutex);
        role = Role::None;
        players.clear();
        localId = hostId = 0;
    }
    connectOutcome = code;
}

// The first message on a connection this side opened: JOIN to the host, or LINK with the id and
// token from the ACCEPT to a player. Accepted stores both before it opens the player links.
void Peer::Impl::OutgoingConnected(Link& link) {
    if (link.state == Link::State::ToHost) {
        wire::Writer join = Message(MsgJoin);
        std::wstring name;
        GUID application;
        {
            std::lock_guard lock(mutex);
            name = localName;
            application = session.application;
        }
        join.U32(kJoinMagic);
        join.U16(kVersion);
        join.Guid(application);
        join.Text(name);
        Send(link, join);
    } else if (link.state == Link::State::ToPeer) {
        wire::Writer w = Message(MsgLink);
        {
            std::lock_guard lock(mutex);
            w.U32(localId);
        }
        w.Guid(token);
        Send(link, w);
    }
}

bool Peer::Impl::Rejected(wire::Reader& r) {
    std::uint32_t code = 0;
    if (!r.U32(code) || !r.AtEnd()) {
        return false;
    }
    // A rejection with DPN_OK as its code would otherwise make the failed connect look successful.
    FailConnect(static_cast<HRESULT>(code) == DPN_OK ? DPNERR_HOSTREJECTEDCONNECTION
                                                     : static_cast<HRESULT>(code));
    return true;
}

// Everything is read and checked before any state changes, so a malformed ACCEPT leaves nothing
// half applied. A non-empty offered list means an ACCEPT was already taken, and a second one drops
// the link.
bool Peer::Impl::Accepted(wire::Reader& r) {
    std::uint32_t id = 0, host = 0;
    Session s;
    std::uint16_t count = 0;
    GUID linkToken;
    if (!offered.empty() || !r.U32(id) || !r.U32(host) || !r.Guid(linkToken) ||
        !r.U32(s.flags) || !r.Guid(s.instance) || !r.U32(s.maxPlayers) || !r.Text(s.name) ||
        !r.Block(s.reserved, kMaxReservedData) || !r.U16(count) || count == 0 ||
        count > kPlayerCap || id == 0 || host == 0) {
        return false;
    }
    std::vector<Player> list(count);
    for (Player& p : list) {
        if (!r.U32(p.id) || !r.U32(p.address.host) || !r.U16(p.address.port) ||
            !r.Text(p.name) || p.id == 0 || p.id == id) {
            return false;
        }
    }
    if (!r.AtEnd()) {
        return false;
    }
    token = linkToken;
    for (Player& p : list) {
        maxIdSeen = std::max(maxIdSeen, p.id);
        if (p.id == host) {
            // The joiner keeps the address at which it actually reached the host, whatever the
            // host wrote for itself.
            p.address = {hostLink->peer->address.host, hostLink->peer->address.port};
        }
    }
    maxIdSeen = std::max(maxIdSeen, id);
    {
        std::lock_guard lock(mutex);
        // The ACCEPT does not carry the application GUID, so the one from the connect request is
        // kept.
        s.application = session.application;
        session = s;
        localId = id;
        hostId = host;
    }
    hostLink->id = host;
    offered = list;
    for (const Player& p : offered) {
        if (p.id == host) {
            continue;
        }
        ENetPeer* peer = ConnectTo(p.address);
        if (!peer) {
            // Still true: the message was well formed, and FailConnect has already ended the
            // links, this one included.
            return true;
        }
        AddLink(peer, Link::State::ToPeer).id = p.id;
    }
    // If the host is the only player there is no link to wait for, and READY goes out at once.
    SendReadyWhenLinked();
    return true;
}

bool Peer::Impl::More(wire::Reader& r) {
    Player p;
    DPNID self;
    {
        std::lock_guard lock(mutex);
        self = localId;
    }
    if (offered.empty() || offered.size() >= kPlayerCap || !r.U32(p.id) || !r.U32(p.address.host) ||
        !r.U16(p.address.port) || !r.Text(p.name) || !r.AtEnd() || p.id == 0 || p.id == self ||
        std::any_of(offered.begin(), offered.end(), [&](const Player& o) { return o.id == p.id; })) {
        return false;
    }
    maxIdSeen = std::max(maxIdSeen, p.id);
    ENetPeer* peer = ConnectTo(p.address);
    if (!peer) {
        return true;
    }
    AddLink(peer, Link::State::ToPeer).id = p.id;
    offered.push_back(std::move(p));
    // Counted now but reported later: the new link is not acknowledged yet, so the next READY goes
    // out once its LINKACK arrives.
    ++moreTaken;
    return true;
}

bool Peer::Impl::LinkAcknowledged(Link& link) {
    if (link.acked) {
        return false;
    }
    link.acked = true;
    SendReadyWhenLinked();
    return true;
}

// Called after the ACCEPT and after each LINKACK. One READY goes out per value of moreTaken: 0
// once the first links stand, then 1 after a MORE has been taken and its link acknowledged. Two
// MOREs taken before the links are done give a single READY with 2.
void Peer::Impl::SendReadyWhenLinked() {
    for (const Link& link : links) {
        if (!link.dead && link.state == Link::State::ToPeer && !link.acked) {
            return;
        }
    }
    if (hostLink && readySent != moreTaken) {
        wire::Writer ready = Message(MsgReady);
        ready.U16(moreTaken);
        Send(*hostLink, ready);
        readySent = moreTaken;
    }
}

bool Peer::Impl::Welcomed(wire::Reader& r) {
    std::uint16_t count = 0;
    if (offered.empty() || !r.U16(count) || count > kPlayerCap + 1) {
        return false;
    }
    std::vector<DPNID> order(count);
    for (DPNID& id : order) {
        if (!r.U32(id)) {
            return false;
        }
    }
    if (!r.AtEnd()) {
        return false;
    }
    DPNID self;
    std::wstring name;
    {
        std::lock_guard lock(mutex);
        self = localId;
        name = localName;
        role = Role::Member;
    }
    for (Link& link : links) {
        if (!link.dead && (link.state == Link::State::ToHost ||
                           link.state == Link::State::ToPeer)) {
            link.state = Link::State::Player;
        }
    }
    for (const DPNID id : order) {
        if (id == self) {
            AddPlayer({id, name, {}, true});
            continue;
        }
        const auto it = std::find_if(offered.begin(), offered.end(),
                                     [id](const Player& p) { return p.id == id; });
        // A player is added only if its link is still up; one the host lists but this peer has
        // lost is left out.
        if (it != offered.end() && PlayerLink(id)) {
            AddPlayer(*it);
        }
    }
    // Links to players the host no longer lists are of no use.
    for (Link& link : links) {
        if (!link.dead && link.state == Link::State::Player &&
            std::find(order.begin(), order.end(), link.id) == order.end()) {
            // Set before the drop so that LinkLost does not treat this as a player leaving, which
            // could report a player never announced.
            link.state = Link::State::Closing;
            DropLink(link);
        }
    }
    // A separate pass after all players are added, so the handler knows everyone in the session
    // before the first held message reaches it.
    for (Link& link : links) {
        if (!link.dead && link.state == Link::State::Player) {
            ReleaseHeldAsReceived(link);
        }
    }
    offered.clear();
    connectOutcome = DPN_OK;
    return true;
}

void Peer::Impl::RunTimers() {
    const auto now = Clock::now();
    for (Link& link : links) {
        if (link.dead) {
            continue;
        }
        switch (link.state) {
        case Link::State::Closing:
            // A lingering link gets its orderly disconnect first and a new deadline with it; if
            // the other side has not finished by then, the link is cut.
            if (now > link.deadline && !link.disconnectSent) {
                CloseLink(link);
            } else if (now > link.deadline) {
                DropLink(link);
            }
            break;
        case Link::State::Incoming:
        case Link::State::Joining:
        case Link::State::Awaiting:
            if (now > link.deadline) {
                // Copied before the drop, after which the peer slot belongs to ENet again and may
                // be reused.
                const ENetAddress address = link.peer->address;
                DropLink(link);
                Refused(address, L"it did not join in time", now);
            }
            break;
        default:
            break;
        }
    }
    std::erase_if(expectations, [now](const auto& e) { return now > e.second.deadline; });
    // An entry with left-out refusals is kept however old it is, so that its count still reaches
    // the next log message for that address.
    std::erase_if(refusals, [now](const auto& r) {
        return r.second.leftOut == 0 && now - r.second.last > 10 * kRefusalLogInterval;
    });
    if (CurrentRole() == Role::Joining && now > connectDeadline) {
        FailConnect(DPNERR_TIMEDOUT);
    }
    DropHalfOpen(now);
    RunEnumeration(now);
}

// Covers connections that have no link yet, which the loop in RunTimers cannot see. halfOpenSince
// is indexed by ENet's peer slot and needs an entry for each; an empty time means the slot is not
// being timed.
void Peer::Impl::DropHalfOpen(Clock::time_point now) {
    std::map<std::uint32_t, std::size_t> perAddress;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        const bool halfOpen = peer.data == nullptr &&
                              (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                               peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
                               peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED);
        if (!halfOpen) {
            halfOpenSince[i] = {};
            continue;
        }
        const ENetAddress address = peer.address;
        // Counted in slot order, not by age: with five half-open connections from one address, the
        // one in the highest slot is cut.
        if (++perAddress[address.host] > kUnfinishedPerAddress) {
            enet_peer_disconnect_now(&peer, 0);
            halfOpenSince[i] = {};
            Refused(address, L"too many unfinished connections from there", now);
        } else if (halfOpenSince[i] == Clock::time_point{}) {
            halfOpenSince[i] = now;
        } else if (now - halfOpenSince[i] > milliseconds(tuning.joinTimeoutMs)) {
            enet_peer_reset(&peer);
            halfOpenSince[i] = {};
            Refused(address, L"its handshake did not end in time", now);
        }
    }
}

}  // namespace dplay
