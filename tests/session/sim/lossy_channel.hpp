#pragma once
// One direction of a simulated network path: every datagram is delayed, and with fixed-seed
// chances dropped, held back behind later ones, or delivered twice.

#include <chrono>
#include <cstdint>
#include <optional>
#include <queue>
#include <random>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/session/endpoint.hpp"
#include "korvane/session/types.hpp"

namespace korvane::session::sim {

// A datagram on its way, with the addresses it travels between.
struct Datagram {
    Bytes bytes;
    Endpoint from;
    Endpoint to;
};

// Chances in percent for each datagram that enters a channel.
struct Impairments {
    unsigned loss = 0;
    unsigned reorder = 0;
    unsigned duplicate = 0;
};

// What a channel did to the datagrams it was given.
struct ChannelCounts {
    std::uint64_t sent = 0;
    std::uint64_t dropped = 0;
    std::uint64_t reordered = 0;
    std::uint64_t duplicated = 0;
};

class LossyChannel {
  public:
    // Every delivery takes kLatency plus up to kJitter; a reordered one waits kReorderDelay more.
    static constexpr std::chrono::milliseconds kLatency{20};
    static constexpr std::chrono::microseconds kJitter{2000};
    static constexpr std::chrono::milliseconds kReorderDelay{60};

    LossyChannel(Impairments impairments, std::uint64_t seed);

    // Takes `datagram` at `now` and schedules zero, one or two deliveries.
    void send(Instant now, Datagram datagram);
    // When the next delivery falls due, if one is scheduled.
    std::optional<Instant> next_arrival() const;
    // Removes and returns the earliest delivery due at or before `now`.
    std::optional<Datagram> take_due(Instant now);
    bool empty() const { return in_flight_.empty(); }
    const ChannelCounts& counts() const { return counts_; }

  private:
    struct InFlight {
        Instant arrival;
        std::uint64_t order;  // ties keep send order
        Datagram datagram;
    };
    struct Later {
        bool operator()(const InFlight& a, const InFlight& b) const {
            return a.arrival != b.arrival ? a.arrival > b.arrival : a.order > b.order;
        }
    };

    bool chance(unsigned percent) { return rng_() % 100 < percent; }
    Instant delivery_time(Instant now, bool held_back);

    Impairments impairments_;
    std::mt19937_64 rng_;
    std::uint64_t next_order_ = 0;
    std::priority_queue<InFlight, std::vector<InFlight>, Later> in_flight_;
    ChannelCounts counts_;
};

}  // namespace korvane::session::sim
