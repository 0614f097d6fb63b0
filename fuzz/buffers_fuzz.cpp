// Fragment reassembly and the retransmit cache on their own, driven by operations read from
// the input. Reassembly is compared with a plain model of the rules; the cache is checked
// against its invariants and against what each operation may change.
//
// Operations (first byte mod 4): 0 a fragment (message 0-7, count 0-5, index 0-6, data up to
// 14 bytes); 1 offer one packet (u32 sequence, flags byte); 2 offer a run of up to 255
// consecutive sequences from a u16; 3 acknowledge (u32 sequence).

#include <asio/ip/address.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "fuzz_input.hpp"
#include "korvane/session/log.hpp"
#include "korvane/session/reassembler.hpp"
#include "korvane/session/retransmit_cache.hpp"

namespace {

using namespace korvane;
using protocol::FragmentHeader;
using protocol::PacketHeader;
using session::Reassembler;
using session::RetransmitCache;
namespace pf = protocol::packet_flags;

// The reassembly rules, written out plainly: a count of 1 is a whole message; a new count
// restarts the message; indexes at or past the count are ignored; the first copy of an index
// stays; the message is joined in index order once every index is filled.
class ReassemblyModel {
  public:
    std::optional<Bytes> process(std::uint32_t sequence, std::uint16_t count, std::uint16_t index,
                                 ByteView data) {
        if (count == 1) return Bytes(data.begin(), data.end());
        auto [it, inserted] = messages_.try_emplace(sequence);
        auto& [expected, slots] = it->second;
        if (inserted || expected != count) {
            expected = count;
            slots.clear();
        }
        if (index >= expected) return std::nullopt;
        slots.try_emplace(index, data.begin(), data.end());
        if (slots.size() < expected) return std::nullopt;
        Bytes joined;
        for (const auto& [i, slot] : slots) put_bytes(joined, slot);
        messages_.erase(it);
        return joined;
    }

    // Every partial message matches the reassembler's, and there are no others.
    void check_matches(const Reassembler& reassembler) const {
        KORVANE_FUZZ_REQUIRE(reassembler.size() == messages_.size());
        for (const auto& [sequence, message] : messages_) {
            const session::PartialMessage* actual = reassembler.find(sequence);
            KORVANE_FUZZ_REQUIRE(actual != nullptr);
            KORVANE_FUZZ_REQUIRE(actual->expected_count == message.first);
            KORVANE_FUZZ_REQUIRE(actual->slots == message.second);
        }
    }

  private:
    std::map<std::uint32_t, std::pair<std::uint16_t, std::map<std::uint16_t, Bytes>>> messages_;
};

const session::Endpoint kServer(asio::ip::make_address_v4("127.0.0.1"), 9000);

// A datagram whose header names `sequence` and `flags`, with the sequence repeated as body.
Bytes datagram_for(std::uint32_t sequence, std::uint32_t flags) {
    Bytes bytes;
    PacketHeader{.sequence = sequence, .flags = flags}.pack(bytes);
    put_u32(bytes, sequence);
    return bytes;
}

// Entries are in ascending order, so the lowest one bounds them all. A retransmit request never
// enters: offer() checks that for every packet it offers.
void check_cache(const RetransmitCache& cache) {
    KORVANE_FUZZ_REQUIRE(cache.size() <= RetransmitCache::kCapacity);
    KORVANE_FUZZ_REQUIRE(cache.empty() || cache.begin()->first >= 2);
}

// Offers one packet and checks what the offer may change: an existing copy stays, an eligible
// new one is kept unless it is the lowest of a full cache, and only the lowest are evicted.
void offer(RetransmitCache& cache, std::uint32_t sequence, std::uint32_t flags,
           std::uint32_t marker) {
    const session::CachedPacket* existing = cache.find(sequence);
    const std::optional<Bytes> kept =
        existing ? std::optional<Bytes>(existing->bytes) : std::nullopt;
    const std::size_t size_before = cache.size();
    const std::optional<std::uint32_t> lowest_before =
        cache.empty() ? std::nullopt : std::optional(cache.begin()->first);

    Bytes bytes = datagram_for(sequence, flags);
    put_u32(bytes, marker);
    const PacketHeader header{.sequence = sequence, .flags = flags};
    cache.offer(header, bytes, kServer);

    const bool eligible = sequence >= 2 && !(flags & pf::REQUEST_RETRANSMIT);
    if (kept) {
        KORVANE_FUZZ_REQUIRE(cache.size() == size_before);
        KORVANE_FUZZ_REQUIRE(cache.find(sequence) && cache.find(sequence)->bytes == *kept);
    } else if (!eligible) {
        KORVANE_FUZZ_REQUIRE(cache.size() == size_before && !cache.contains(sequence));
    } else if (size_before < RetransmitCache::kCapacity) {
        KORVANE_FUZZ_REQUIRE(cache.size() == size_before + 1);
        KORVANE_FUZZ_REQUIRE(cache.find(sequence) && cache.find(sequence)->bytes == bytes);
    } else {
        KORVANE_FUZZ_REQUIRE(cache.size() == RetransmitCache::kCapacity);
        const bool lowest = sequence < *lowest_before;
        KORVANE_FUZZ_REQUIRE(cache.contains(sequence) == !lowest);
        if (!lowest) KORVANE_FUZZ_REQUIRE(!cache.contains(*lowest_before));
    }
}

void acknowledge(RetransmitCache& cache, std::uint32_t sequence) {
    std::size_t at_or_above = 0;
    for (const auto& entry : cache) at_or_above += entry.first >= sequence ? 1 : 0;
    cache.acknowledge(sequence);
    KORVANE_FUZZ_REQUIRE(cache.size() == at_or_above);
    KORVANE_FUZZ_REQUIRE(cache.empty() || cache.begin()->first >= sequence);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    session::log::send().set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(ByteView(data, size));
    Reassembler reassembler;
    ReassemblyModel model;
    RetransmitCache cache;
    std::uint32_t marker = 0;
    while (!in.empty()) {
        const std::uint8_t op = in.u8();
        switch (op % 4) {
            case 0: {
                const std::uint8_t shape = in.u8();
                const FragmentHeader header{.sequence = (op >> 2) % 8u,
                                            .count = static_cast<std::uint16_t>(shape % 6),
                                            .index = static_cast<std::uint16_t>((shape >> 3) % 7),
                                            .aux_b = 0};
                const ByteView fragment_data = in.bytes(op >> 5 << 1);
                const auto expected =
                    model.process(header.sequence, header.count, header.index, fragment_data);
                const auto actual = reassembler.process(header, fragment_data);
                KORVANE_FUZZ_REQUIRE(actual == expected);
                model.check_matches(reassembler);
                break;
            }
            case 1: {
                const std::uint32_t sequence = in.u32();
                const std::uint8_t flags = in.u8();
                // Bit 0 of the flags byte stands for a retransmit request.
                offer(cache, sequence, (flags & 1) ? pf::REQUEST_RETRANSMIT : flags, ++marker);
                break;
            }
            case 2: {
                const std::uint32_t start = in.u16();
                const std::uint32_t run = in.u8();
                for (std::uint32_t i = 0; i < run; ++i) offer(cache, start + i, 0, ++marker);
                break;
            }
            default:
                acknowledge(cache, in.u32());
                break;
        }
        check_cache(cache);
    }
    return 0;
}
