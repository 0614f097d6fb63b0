/*
 * Implements the simulated server as a state machine driven by tick and receive. Until a valid
 * connect response arrives, tick only repeats the connect request every resend_timeout. After that
 * it cuts numbered messages into fragments and packs them into sequenced packets, each checksum
 * masked with the next server-to-client Isaac key. Each packet stays in window_ until an
 * acknowledgement covers it. receive checks client checksums, applies acknowledgements, resends
 * requested packets and counts anything unexpected; next_timer reports the same deadlines that
 * tick acts on.
 */
#include "sim_server.hpp"

#include <algorithm>
#include <utility>

#include "korvane/protocol/messages/transport.hpp"

namespace korvane::session::sim {

namespace pf = protocol::packet_flags;

Bytes message_payload(std::uint32_t index) {
    // Example: index 5 gives 500 + 185 = 685 bytes, and index 3 gives 4 + 39 = 43 bytes.
    const std::size_t length = index % 5 == 0 ? 500 + (index * 37) % 1500 : 4 + (index * 13) % 200;
    Bytes payload;
    put_u32(payload, index);
    // Each byte after the 4-byte index depends only on the index and its position k, so a payload
    // can be rebuilt from its index alone.
    for (std::size_t k = payload.size(); k < length; ++k) {
        payload.push_back(static_cast<std::uint8_t>(index * 31 + k));
    }
    return payload;
}

SimServer::SimServer(ServerConfig config, Instant start)
    : config_(std::move(config)),
      next_connect_request_at_(start),
      next_send_at_(start),
      next_keepalive_at_(start),
      s2c_(config_.server_seed),
      c2s_(config_.client_seed) {}

Datagram SimServer::from_activation(Bytes bytes) const {
    return Datagram{std::move(bytes), config_.activation, config_.client};
}

void SimServer::queue_message(std::uint32_t index) {
    const Bytes payload = message_payload(index);
    // Ceiling division: a 685-byte payload becomes 2 fragments, of 400 and 285 bytes.
    const auto count =
        static_cast<std::uint16_t>((payload.size() + kFragmentData - 1) / kFragmentData);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t begin = i * kFragmentData;
        const std::size_t end = std::min(payload.size(), begin + kFragmentData);
        // The fragment's sequence is index + 1, so message 0 goes out as fragment sequence 1.
        fragments_.push_back(
            OutFragment{index + 1, count, i,
                        Bytes(payload.begin() + static_cast<std::ptrdiff_t>(begin),
                              payload.begin() + static_cast<std::ptrdiff_t>(end))});
    }
}

void SimServer::send_next_packet(Instant now, std::vector<Datagram>& out) {
    // While messages remain, at least 8 fragments are kept queued so that a packet can be filled.
    while (fragments_.size() < 8 && next_message_ < config_.message_count) {
        queue_message(next_message_++);
    }
    std::vector<OutFragment> fragments;
    std::size_t used = 0;
    // Fragments are packed in queue order until the next one would push the total wire size past
    // 1100. That fragment waits for the next packet, so fragments never leave out of order.
    while (!fragments_.empty() && used + fragments_.front().wire_size() <= kPacketFragments) {
        used += fragments_.front().wire_size();
        fragments.push_back(std::move(fragments_.front()));
        fragments_.pop_front();
    }
    const std::uint32_t sequence = next_sequence_++;
    ServerSections sections;
    // Every 7th sequence carries a time sync. Every 11th sequence, and every packet without
    // fragments, carries an echo request whose value is the sequence; the value is recorded so
    // that replies can be checked.
    if (sequence % 7 == 0) sections.time_sync = static_cast<double>(sequence);
    if (fragments.empty() || sequence % 11 == 0) {
        sections.echo = sequence;
        echo_values_.insert(sequence);
    }
    if (fragments.empty()) ++counts_.keepalives;
    // Every new packet, keepalives included, consumes one key. Resends reuse the stored bytes and
    // draw none.
    const std::uint32_t key = s2c_.current_key();
    s2c_.consume_key();
    Bytes datagram = build_server_datagram(sequence, 0, sections, fragments, key);
    // The unmasked original bytes are stored, and each resend re-marks a fresh copy of them.
    window_.emplace(sequence, Unacked{datagram, now});
    out.push_back(from_activation(std::move(datagram)));
    ++counts_.packets;
}

void SimServer::resend(Instant now, Unacked& entry, std::vector<Datagram>& out) {
    entry.last_sent = now;
    out.push_back(from_activation(mark_retransmission(entry.original)));
}

void SimServer::tick(Instant now, std::vector<Datagram>& out) {
    if (!connected_) {
        // Before connecting, the server only repeats the connect request every resend_timeout and
        // sends nothing else.
        if (now >= next_connect_request_at_) {
            out.push_back(Datagram{build_connect_request(1000.5, config_.cookie, config_.client_id,
                                                         config_.server_seed, config_.client_seed),
                                   config_.login, config_.client});
            ++counts_.connect_requests;
            next_connect_request_at_ = now + config_.resend_timeout;
        }
        return;
    }
    for (auto& [sequence, entry] : window_) {
        // A timeout resend sets last_sent, which restarts that entry's timer.
        if (now - entry.last_sent >= config_.resend_timeout) {
            resend(now, entry, out);
            ++counts_.resent_on_timeout;
        }
    }
    const bool more = next_message_ < config_.message_count || !fragments_.empty();
    // At most one new packet is sent per tick, paced by send_interval and capped by the window
    // size.
    if (more && window_.size() < config_.window && now >= next_send_at_) {
        send_next_packet(now, out);
        next_send_at_ = now + config_.send_interval;
    } else if (!more && !window_.empty() && now >= next_keepalive_at_) {
        // Nothing new to say, but the last acknowledgement may have been lost and a repeated
        // packet is never acknowledged again: a fresh packet draws a fresh acknowledgement.
        send_next_packet(now, out);
        next_keepalive_at_ = now + config_.resend_timeout;
    }
}

std::optional<Instant> SimServer::next_timer() const {
    // Mirrors tick's conditions so the network never jumps past an event tick would act on. Once
    // connected, with an empty window and nothing left to send, the result is nullopt.
    if (!connected_) return next_connect_request_at_;
    std::optional<Instant> next;
    const auto consider = [&next](Instant at) {
        if (!next || at < *next) next = at;
    };
    for (const auto& [sequence, entry] : window_)
        consider(entry.last_sent + config_.resend_timeout);
    const bool more = next_message_ < config_.message_count || !fragments_.empty();
    if (more && window_.size() < config_.window) consider(next_send_at_);
    if (!more && !window_.empty()) consider(next_keepalive_at_);
    return next;
}

bool SimServer::finished() const {
    return connected_ && next_message_ == config_.message_count && fragments_.empty() &&
           window_.empty();
}

void SimServer::receive(Instant now, const Datagram& datagram, std::vector<Datagram>& out) {
    const ClientPacket packet = read_client_packet(datagram.bytes);
    if (!packet.valid) {
        ++counts_.anomalies;
        return;
    }
    const std::uint32_t header = header_hash(datagram.bytes);
    if (packet.header.flags & pf::ENCRYPTED_CHECKSUM) {
        // The client draws one key per echo reply it builds; any of those not yet used is valid.
        while (c2s_keys_drawn_ < echo_values_.size()) {
            c2s_keys_.insert(c2s_.current_key());
            c2s_.consume_key();
            ++c2s_keys_drawn_;
        }
        // Reverses the client's masking: checksum = header hash + (payload hash ^ key), so
        // subtracting and then xoring recovers the key, with unsigned wraparound.
        const std::uint32_t key = (packet.header.checksum - header) ^ packet.payload_hash;
        // Each drawn key is accepted once, then moved to the used set.
        if (c2s_keys_.erase(key) == 1) {
            c2s_used_keys_.insert(key);
        } else if (!c2s_used_keys_.contains(key)) {  // else a copy made by the channel
            ++counts_.bad_checksums;
            return;
        }
    } else if (header + packet.payload_hash != packet.header.checksum) {
        ++counts_.bad_checksums;
        return;
    }
    if (packet.connect_cookie) {
        // The cookie must match, and the datagram must be addressed to the activation endpoint.
        if (*packet.connect_cookie != config_.cookie || datagram.to != config_.activation) {
            ++counts_.anomalies;
        } else if (!connected_) {
            connected_ = true;
            // Connecting makes the first packet due at once.
            next_send_at_ = now;
        }
    }
    if (packet.ack) {
        if (*packet.ack >= next_sequence_) ++counts_.anomalies;
        // Acknowledgements are cumulative and remove every window entry up to and including the
        // acknowledged sequence.
        window_.erase(window_.begin(), window_.upper_bound(*packet.ack));
    }
    if (!packet.retransmit_request.empty()) {
        ++counts_.retransmit_requests;
        for (const std::uint32_t sequence : packet.retransmit_request) {
            // Server sequences start at 2, so anything below 2 was never sent.
            if (sequence < 2 || sequence >= next_sequence_) ++counts_.anomalies;  // never sent
            // A request can overtake the acknowledgement of what it names; those are done.
            const auto found = window_.find(sequence);
            if (found == window_.end()) continue;
            resend(now, found->second, out);
            ++counts_.resent_on_request;
        }
    }
    if (packet.echo_value) {
        // A reply to an echo value never requested is counted as an anomaly but still tallied as a
        // reply.
        if (!echo_values_.contains(*packet.echo_value)) ++counts_.anomalies;
        ++counts_.echo_replies;
    }
}

}  // namespace korvane::session::sim
