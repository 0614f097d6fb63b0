#pragma once
// Plain records that the session hands out, queues and keeps.

#include <chrono>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/endpoint.hpp"

namespace korvane::session {

// A monotonic instant: due times, receive and send times.
using Instant = std::chrono::steady_clock::time_point;

// What a receive call hands to its caller: a whole game message or a server time.
struct SessionEvent {
    // One complete game message (a single fragment's data or a reassembled message).
    struct Message {
        Bytes data;
        friend bool operator==(const Message&, const Message&) = default;
    };
    // A server time, from a time-sync section or a connect request.
    struct TimeSync {
        double time = 0.0;
        friend bool operator==(const TimeSync&, const TimeSync&) = default;
    };

    std::variant<Message, TimeSync> value;

    // The message, or null when this event is a time sync.
    const Message* message() const noexcept { return std::get_if<Message>(&value); }
    // The time sync, or null when this event is a message.
    const TimeSync* time_sync() const noexcept { return std::get_if<TimeSync>(&value); }

    friend bool operator==(const SessionEvent&, const SessionEvent&) = default;
};

// A control packet waiting in the session's queue until `due_at`.
struct PendingControlPacket {
    // A finished datagram, sent as it is.
    struct Prebuilt {
        Bytes bytes;
    };
    // A cleartext control packet built only when flushed; with `use_latest_client_sequence` its
    // sequence becomes the latest client sequence at that moment.
    struct Deferred {
        Bytes payload;
        protocol::PacketHeader header;
        bool use_latest_client_sequence = true;
    };

    std::variant<Prebuilt, Deferred> packet;
    Instant due_at;
    Endpoint destination;
    // False for datagrams that must never enter the retransmit cache: echo replies carry the
    // server's sequence numbering, so caching one would shadow the client's own packet.
    bool offer_to_retransmit_cache = true;
};

// A sent datagram kept for retransmission, header included.
struct CachedPacket {
    Bytes bytes;
    Endpoint destination;
};

// A received server packet: its header and the bytes after the 20-byte header.
struct InboundPacket {
    protocol::PacketHeader header;
    Bytes body;
};

// A received server packet together with the address it came from.
struct RawInboundPacket {
    protocol::PacketHeader header;
    Bytes body;
    Endpoint source;
};

}  // namespace korvane::session
