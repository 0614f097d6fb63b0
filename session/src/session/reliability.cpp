// Retransmission in both directions and the retransmit cache.
#include <fmt/format.h>

#include "korvane/session/log.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/sequence.hpp"
#include "korvane/session/session.hpp"
#include "sequence_text.hpp"

namespace korvane::session {
namespace {

using protocol::PacketHeader;
namespace pf = protocol::packet_flags;

// A sequence list holds at most this many numbers.
constexpr std::uint32_t kMaxSequenceList = 115;
// A retransmit request reaches at most this far past the expected server sequence.
constexpr std::int32_t kMaxRequestWindow = 257;

// `cached` (a whole datagram as first sent) marked as a retransmission. A plain checksum is
// recomputed; a masked one moves by the change of the header hash only, so its masked payload
// half (and the key it used) carries over.
Bytes retransmission_of(ByteView cached) {
    // The copy keeps the original body bytes; only the header at its front is rewritten below.
    Bytes copy(cached.begin(), cached.end());
    std::size_t pos = 0;
    auto header = PacketHeader::unpack(copy, pos);
    if (!header) return copy;  // unreachable: only whole datagrams are cached
    // Taken before RETRANSMISSION is set, so the masked case can shift the checksum by exactly the
    // header's change.
    const std::uint32_t old_header_hash = header->calculate_checksum();
    const ByteView body = ByteView(copy).subspan(PacketHeader::kSize);
    // Only the plain case uses this; a payload that yields no hash counts as 0.
    const std::uint32_t payload_hash =
        Session::calculate_payload_hash(header->flags, body).value_or(0);
    const bool masked = (header->flags & pf::ENCRYPTED_CHECKSUM) != 0;
    header->flags |= pf::RETRANSMISSION;
    const std::uint32_t new_header_hash = header->calculate_checksum();
    // Unsigned arithmetic wraps modulo 2^32, so the shift works even when it underflows: checksum
    // 0x10, old hash 0x20 and new hash 0x25 give 0x10 - 0x20 = 0xFFFFFFF0, plus 0x25 = 0x15.
    header->checksum = masked ? header->checksum - old_header_hash + new_header_hash
                              : new_header_hash + payload_hash;
    // The rewritten header goes back over the first PacketHeader::kSize bytes, leaving the body as
    // it was first sent.
    header->write_to(copy.data());
    return copy;
}

}  // namespace

// Returns the u32 list in the optional section chosen by `list_flag`, laid out as a count and then
// that many values. Any other flag, an absent section, a missing count, a count over 115 or too
// few bytes for the values give nullopt, while a count of zero gives an empty list.
std::optional<std::vector<std::uint32_t>> Session::read_sequence_list(
    ByteView body, std::uint32_t flags, std::uint32_t list_flag) const {
    if (list_flag != pf::REQUEST_RETRANSMIT && list_flag != pf::REJECT_RETRANSMIT)
        return std::nullopt;
    const OptionalHeaderCursor cursor{body, flags};
    const auto offset = cursor.find_flag_offset(list_flag);
    if (!offset) return std::nullopt;
    std::size_t pos = static_cast<std::size_t>(*offset);
    const auto count = read_u32(body, pos);
    // Checking all 4 * count bytes here is what lets the loop below dereference every read_u32
    // without testing it.
    if (!count || *count > kMaxSequenceList || !fits(body, pos, 4 * std::size_t{*count})) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> sequences(*count);
    for (std::uint32_t& sequence : sequences) sequence = *read_u32(body, pos);
    return sequences;
}

// Each cached sequence is requeued as a prebuilt copy marked as a retransmission, due now and
// bound for wherever it first went; sequences missing from the cache are logged and skipped.
void Session::retransmit_sequences(std::span<const std::uint32_t> sequences) {
    for (const std::uint32_t sequence : sequences) {
        const CachedPacket* cached = cached_packets.find(sequence);
        if (!cached) {
            log::reliability().warn("Server requested retransmit for uncached C2S packet {}",
                                    sequence);
            continue;
        }
        log::reliability().debug("Retransmitting cached C2S packet {}", sequence);
        pending_control_packets.push(
            {PendingControlPacket::Prebuilt{retransmission_of(cached->bytes)}, now(),
             cached->destination});
    }
}

Result<void> Session::send_request_retransmit(std::uint32_t server_sequence) {
    const std::uint32_t expected = last_server_sequence + 1;
    const std::int32_t distance = sequence_distance(expected, server_sequence);
    // A distance outside 1..257 returns an error instead of sending a request.
    if (distance < 1 || distance > kMaxRequestWindow) {
        return fail(
            fmt::format("Abnormal server packet sequence received: expected around {}, got {}",
                        expected, server_sequence));
    }
    // The expected sequence always leads; later ones up to but not including the received one
    // follow unless already held out of order, at most 115 in all. Example: expected 101, received
    // 105 and 103 held give [101, 102, 104].
    std::vector<std::uint32_t> missing{expected};
    for (std::uint32_t sequence = expected + 1;
         sequence != server_sequence && missing.size() < kMaxSequenceList; ++sequence) {
        if (!out_of_order_packets.contains(sequence)) missing.push_back(sequence);
    }
    Bytes payload;
    payload.reserve(4 + 4 * missing.size());
    // Same layout read_sequence_list accepts: a count word, then one word per sequence.
    put_u32(payload, static_cast<std::uint32_t>(missing.size()));
    for (const std::uint32_t sequence : missing) put_u32(payload, sequence);

    auto& logger = log::reliability();
    if (logger.should_log(spdlog::level::debug)) {
        logger.debug("Requesting retransmit of S2C packets {}", sequence_list_text(missing));
    }
    PacketHeader header;
    header.flags = pf::REQUEST_RETRANSMIT;
    header.id = client_id;
    const Instant current = now();
    // Queued due now with use_latest_client_sequence set, so the header's sequence is filled in
    // when the queue is flushed.
    if (auto queued =
            queue_deferred_cleartext_control_packet(header, payload, server_addr, current, true);
        !queued) {
        return queued;
    }
    last_retransmit_request_at = current;
    return {};
}

void Session::maybe_cache_packet(const PacketHeader& header, ByteView datagram,
                                 const Endpoint& destination) {
    cached_packets.offer(header, datagram, destination);
}

void Session::acknowledge_sequence(std::uint32_t sequence) {
    cached_packets.acknowledge(sequence);
}

}  // namespace korvane::session
