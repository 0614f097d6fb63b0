#pragma once
// A simulated game server for one client: it runs the handshake, streams numbered game
// messages in masked, sequenced packets, keeps a bounded window of unacknowledged packets and
// resends them when asked or when its own timer runs out.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include "korvane/protocol/crypto/isaac.hpp"
#include "lossy_channel.hpp"
#include "wire.hpp"

namespace korvane::session::sim {

// The game message numbered `index`: its index (4 bytes) then a pattern derived from it. Every
// fifth message is long enough to need several fragments.
Bytes message_payload(std::uint32_t index);

struct ServerConfig {
    std::uint32_t message_count = 0;
    // Most packets kept unacknowledged at once.
    std::size_t window = 64;
    std::chrono::milliseconds resend_timeout{300};
    std::chrono::microseconds send_interval{1000};
    std::uint64_t cookie = 0x1122334455667788;
    std::uint16_t client_id = 0x0abc;
    std::uint32_t server_seed = 0x5eed0001;
    std::uint32_t client_seed = 0x5eed0002;
    Endpoint login;
    Endpoint activation;
    Endpoint client;
};

// Counters of what the server did and saw; `anomalies` and `bad_checksums` count client
// datagrams that a correct client never sends.
struct ServerCounts {
    std::uint64_t connect_requests = 0;
    std::uint64_t packets = 0;
    std::uint64_t keepalives = 0;
    std::uint64_t resent_on_request = 0;
    std::uint64_t resent_on_timeout = 0;
    std::uint64_t retransmit_requests = 0;
    std::uint64_t echo_replies = 0;
    std::uint64_t anomalies = 0;
    std::uint64_t bad_checksums = 0;
};

class SimServer {
  public:
    // Largest fragment data and largest run of fragments in one packet.
    static constexpr std::size_t kFragmentData = 400;
    static constexpr std::size_t kPacketFragments = 1100;

    SimServer(ServerConfig config, Instant start);

    // Takes one datagram from the client; appends the resends it asks for to `out`.
    void receive(Instant now, const Datagram& datagram, std::vector<Datagram>& out);
    // Appends every datagram the server sends at `now`.
    void tick(Instant now, std::vector<Datagram>& out);
    // When the server next wants to act, if ever.
    std::optional<Instant> next_timer() const;
    // Every message sent and every packet acknowledged.
    bool finished() const;
    std::size_t unacknowledged() const { return window_.size(); }
    const ServerCounts& counts() const { return counts_; }

  private:
    struct Unacked {
        Bytes original;
        Instant last_sent;
    };

    Datagram from_activation(Bytes bytes) const;
    void resend(Instant now, Unacked& entry, std::vector<Datagram>& out);
    void send_next_packet(Instant now, std::vector<Datagram>& out);
    void queue_message(std::uint32_t index);

    ServerConfig config_;
    bool connected_ = false;
    Instant next_connect_request_at_;
    Instant next_send_at_;
    Instant next_keepalive_at_;
    protocol::crypto::Isaac s2c_;
    protocol::crypto::Isaac c2s_;
    // Client-to-server keys the client may have drawn and not used yet: one per echo request.
    std::unordered_set<std::uint32_t> c2s_keys_;
    std::unordered_set<std::uint32_t> c2s_used_keys_;
    std::uint64_t c2s_keys_drawn_ = 0;
    std::unordered_set<std::uint32_t> echo_values_;
    std::uint32_t next_message_ = 0;
    std::deque<OutFragment> fragments_;
    std::uint32_t next_sequence_ = 2;
    std::map<std::uint32_t, Unacked> window_;
    ServerCounts counts_;
};

}  // namespace korvane::session::sim
