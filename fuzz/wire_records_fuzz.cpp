// Fixed transport records, the optional-header walker and the payload hash on arbitrary bytes.
// Input: a 4-byte flags word, then the packet body.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz_input.hpp"
#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/optional_header.hpp"
#include "korvane/session/session.hpp"

namespace {

using namespace korvane;
namespace pf = protocol::packet_flags;

// An unpacker either reads a whole record and moves `pos` by its size, or leaves `pos` alone.
template <class Record>
std::optional<Record> unpack_at(ByteView data, std::size_t start) {
    std::size_t pos = start;
    auto record = Record::unpack(data, pos);
    if (fits(data, start, Record::kSize)) {
        KORVANE_FUZZ_REQUIRE(record.has_value());
        KORVANE_FUZZ_REQUIRE(pos == start + Record::kSize);
    } else {
        KORVANE_FUZZ_REQUIRE(!record.has_value());
        KORVANE_FUZZ_REQUIRE(pos == start);
    }
    return record;
}

// Packing an unpacked header gives back the bytes it was read from.
template <class Record>
void check_round_trip(ByteView data, std::size_t start) {
    const auto record = unpack_at<Record>(data, start);
    if (!record) return;
    Bytes packed;
    record->pack(packed);
    KORVANE_FUZZ_REQUIRE(packed.size() == Record::kSize);
    KORVANE_FUZZ_REQUIRE(std::equal(packed.begin(), packed.end(), data.begin() + start));
}

void check_connect_request(ByteView data, std::size_t start) {
    const auto request = unpack_at<protocol::ConnectRequestData>(data, start);
    if (!request) return;
    const std::uint8_t* p = data.data() + start;
    KORVANE_FUZZ_REQUIRE(std::bit_cast<std::uint64_t>(request->time) == load_u64(p));
    KORVANE_FUZZ_REQUIRE(request->cookie == load_u64(p + 8));
    KORVANE_FUZZ_REQUIRE(request->client_id == load_u16(p + 16));
    KORVANE_FUZZ_REQUIRE(request->server_seed == load_u32(p + 20));
    KORVANE_FUZZ_REQUIRE(request->client_seed == load_u32(p + 24));
}

// Section flags in the order their sections appear in a body.
constexpr std::array kSections = {
    pf::LEADING_SECTION,  pf::REQUEST_RETRANSMIT, pf::REJECT_RETRANSMIT, pf::ACK_SEQUENCE,
    pf::CONNECT_REQUEST,  pf::REMAINDER_SECTION,  pf::CONNECT_RESPONSE,  pf::OPAQUE_SECTION,
    pf::TIME_SYNC,        pf::ECHO_REQUEST,       pf::ECHO_RESPONSE,     pf::TRAILING_SECTION};

void check_cursor(std::uint32_t flags, ByteView body) {
    const session::OptionalHeaderCursor cursor{body, flags};
    const std::uint64_t prefix = cursor.hashed_prefix_length();
    KORVANE_FUZZ_REQUIRE(prefix <= body.size());
    const Bytes hashed = cursor.hash_bytes();
    KORVANE_FUZZ_REQUIRE(hashed.size() == prefix);
    KORVANE_FUZZ_REQUIRE(std::equal(hashed.begin(), hashed.end(), body.begin()));

    std::uint64_t previous = 0;
    for (const std::uint32_t flag : kSections) {
        const auto offset = cursor.find_flag_offset(flag);
        if (!(flags & flag)) {
            KORVANE_FUZZ_REQUIRE(!offset.has_value());
            continue;
        }
        if (!offset) {
            // Only a list section whose count does not fit counts as absent.
            KORVANE_FUZZ_REQUIRE(flag == pf::REQUEST_RETRANSMIT || flag == pf::REJECT_RETRANSMIT);
            continue;
        }
        KORVANE_FUZZ_REQUIRE(*offset >= previous);
        if (flag == pf::REQUEST_RETRANSMIT || flag == pf::REJECT_RETRANSMIT) {
            KORVANE_FUZZ_REQUIRE(*offset + 4 <= body.size());
        }
        previous = *offset;
    }
    // A bit that names no single section, or several at once, has no offset.
    KORVANE_FUZZ_REQUIRE(!cursor.find_flag_offset(pf::BLOB_FRAGMENTS).has_value());
    if (std::popcount(flags) > 1) KORVANE_FUZZ_REQUIRE(!cursor.find_flag_offset(flags).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    for (const std::size_t start : {std::size_t{0}, size / 3, size / 2, size - size % 7, size + 1}) {
        check_round_trip<protocol::PacketHeader>(input, start);
        check_round_trip<protocol::FragmentHeader>(input, start);
        check_connect_request(input, start);
    }

    fuzz::FuzzInput in(input);
    const std::uint32_t flags = in.u32();
    // The body ends where the fuzzer's buffer ends, so any read past it is caught.
    const ByteView body = in.bytes(in.remaining());
    check_cursor(flags, body);
    const auto hash = session::Session::calculate_payload_hash(flags, body);
    KORVANE_FUZZ_REQUIRE(hash.has_value());
    return 0;
}
