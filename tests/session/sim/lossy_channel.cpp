/*
 * Keeps scheduled deliveries in a min-heap ordered by arrival time, then by send order. send draws
 * the loss, reorder and duplicate chances from one seeded generator in a fixed order, so a given
 * seed and send sequence always produce the same fates. The owner polls next_arrival and pulls
 * datagrams with take_due once its clock reaches them.
 */
#include "lossy_channel.hpp"

namespace korvane::session::sim {

LossyChannel::LossyChannel(Impairments impairments, std::uint64_t seed)
    : impairments_(impairments), rng_(seed) {}

Instant LossyChannel::delivery_time(Instant now, bool held_back) {
    // rng_() % 2000 gives a jitter of 0 to 1999 microseconds.
    const auto jitter = std::chrono::microseconds(rng_() % kJitter.count());
    // Example: a held-back datagram sent at t=0 arrives between 80 ms and 81.999 ms.
    return now + kLatency + jitter + (held_back ? kReorderDelay : std::chrono::milliseconds{0});
}

void LossyChannel::send(Instant now, Datagram datagram) {
    ++counts_.sent;
    if (chance(impairments_.loss)) {
        ++counts_.dropped;
        return;
    }
    // A held-back datagram waits 60 ms more, so datagrams sent after it can arrive first.
    const bool held_back = chance(impairments_.reorder);
    if (held_back) ++counts_.reordered;
    if (chance(impairments_.duplicate)) {
        ++counts_.duplicated;
        // The copy draws its own 50% hold-back, independent of the original's, so the two can
        // arrive in either order.
        in_flight_.push({delivery_time(now, chance(50)), next_order_++, datagram});
    }
    in_flight_.push({delivery_time(now, held_back), next_order_++, std::move(datagram)});
}

std::optional<Instant> LossyChannel::next_arrival() const {
    if (in_flight_.empty()) return std::nullopt;
    return in_flight_.top().arrival;
}

std::optional<Datagram> LossyChannel::take_due(Instant now) {
    if (in_flight_.empty() || in_flight_.top().arrival > now) return std::nullopt;
    // priority_queue::top is const; the element is moved out just before it is popped.
    Datagram datagram = std::move(const_cast<InFlight&>(in_flight_.top()).datagram);
    in_flight_.pop();
    return datagram;
}

}  // namespace korvane::session::sim
