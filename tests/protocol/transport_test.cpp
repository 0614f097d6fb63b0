/*
 * Checks the fixed little-endian layouts of the transport records. PacketHeader is 20 bytes,
 * packed and unpacked at a position, with a checksum that leaves out its own field. FragmentHeader
 * is 16 bytes, and its size includes the header. ConnectRequestData is 32 bytes, with reserved
 * bytes skipped and fmt output checked. Each unpack returns nullopt on short input and then leaves
 * the position untouched.
 */
#include "korvane/protocol/messages/transport.hpp"

#include <gtest/gtest.h>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

// Compile-time checks of which directions each type supports; ConnectRequestData is only read
// here.
static_assert(Packable<PacketHeader> && Unpackable<PacketHeader>);
static_assert(Packable<FragmentHeader> && Unpackable<FragmentHeader>);
static_assert(Unpackable<ConnectRequestData>);

TEST(PacketHeader, PacksLittleEndianInDeclarationOrder) {
    // The fields go out as three u32 values, then four u16 values, each little-endian, after the
    // existing 0xEE.
    const PacketHeader h{0x71, 0x00080000, 0xAABBCCDD, 0x0123, 0x4567, 8, 0x89AB};
    Bytes out{0xEE};  // packing appends after what is already there
    h.pack(out);
    EXPECT_EQ(hex_list(out),
              hex_list(*from_hex("EE" "71000000" "00000800" "DDCCBBAA" "2301" "6745" "0800" "AB89")));
}

TEST(PacketHeader, UnpackNeedsTwentyBytesAndReadsAtThePosition) {
    const Bytes wire = *from_hex("FFFF" "01000000" "00400000" "0FB2F5BA" "2301" "0000" "0400" "0000");
    // Starting at 2 skips the leading FFFF; success advances pos past the 20 header bytes to 22.
    std::size_t pos = 2;
    const auto h = PacketHeader::unpack(wire, pos);
    ASSERT_TRUE(h);
    EXPECT_EQ(pos, 22u);
    EXPECT_EQ(*h, (PacketHeader{1, 0x4000, 0xBAF5B20F, 0x0123, 0, 4, 0}));

    // A failed unpack returns nullopt and leaves pos where it was.
    pos = 3;  // 19 bytes remain
    EXPECT_EQ(PacketHeader::unpack(wire, pos), std::nullopt);
    EXPECT_EQ(pos, 3u);
}

TEST(PacketHeader, ChecksumIgnoresTheChecksumField) {
    // The checksum is computed with the header's own checksum field left out, so changing that
    // field leaves the result the same.
    PacketHeader h{1, packet_flags::CONNECT_RESPONSE, 0, 0, 0, 8, 0};
    EXPECT_EQ(h.calculate_checksum(), 0xBAF970E6u);
    h.checksum = 0xDEADBEEF;
    EXPECT_EQ(h.calculate_checksum(), 0xBAF970E6u);
    // The cleartext acknowledgement of the worked example: sequence 5, ACK_SEQUENCE, id 0x0123.
    EXPECT_EQ((PacketHeader{5, packet_flags::ACK_SEQUENCE, 0, 0x0123, 0, 4, 0}.calculate_checksum()),
              0xBAF1B209u);
}

TEST(PacketHeader, UndefinedFlagBitsRoundTrip) {
    // Flag bits with no named meaning survive pack and unpack unchanged.
    const PacketHeader h{7, 0xF0F0F0F0, 1, 2, 3, 4, 5};
    Bytes out;
    h.pack(out);
    std::size_t pos = 0;
    EXPECT_EQ(PacketHeader::unpack(out, pos), h);
}

TEST(FragmentHeader, UnpacksTheCapturedFragment) {
    // Sequence 0xAD, 0x80000000, count 1, size 29, index 0, then 9; size includes the 16 header
    // bytes, leaving 13 data bytes.
    const Bytes wire = *from_hex("AD000000000000800100" "1D0000000900");
    std::size_t pos = 0;
    const auto f = FragmentHeader::unpack(wire, pos);
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, (FragmentHeader{0xAD, 0x80000000, 1, 29, 0, 9}));
    EXPECT_EQ(f->data_length(), 13u);
    EXPECT_EQ(pos, 16u);

    Bytes packed;
    f->pack(packed);
    EXPECT_EQ(packed, wire);
}

TEST(FragmentHeader, ShortInputAndSmallSizes) {
    const Bytes wire(15, 0);
    std::size_t pos = 0;
    EXPECT_EQ(FragmentHeader::unpack(wire, pos), std::nullopt);
    EXPECT_EQ(pos, 0u);
    // Sizes at or below the 16-byte header give a data length of zero rather than wrapping.
    for (std::uint16_t size : {0, 1, 15, 16}) {
        EXPECT_EQ((FragmentHeader{0, 0, 1, size, 0, 0}.data_length()), 0u) << size;
    }
}

TEST(ConnectRequestData, ReadsFieldsAndSkipsReservedBytes) {
    // time 123.5, cookie 0x1122334455667788, client_id 837 (reserved bytes set), seeds 7 and 9.
    const Bytes wire = *from_hex(
        "0000000000E05E40" "8877665544332211" "4503FFFF" "07000000" "09000000" "FFFFFFFF");
    // 32 bytes: a double, a u64, the u16 client id with two reserved bytes, two u32 seeds, then
    // four reserved bytes; the 0xFF reserved bytes reach no field.
    std::size_t pos = 0;
    const auto r = ConnectRequestData::unpack(wire, pos);
    ASSERT_TRUE(r);
    EXPECT_EQ(pos, 32u);
    EXPECT_EQ(*r, (ConnectRequestData{123.5, 0x1122334455667788, 837, 7, 9}));
    EXPECT_EQ(fmt::format("{}", *r),
              "ConnectRequestData { time: 123.5, cookie: 1234605616436508552, client_id: 837, "
              "server_seed: 7, client_seed: 9 }");

    // One byte short: nothing is read and pos stays at 1.
    pos = 1;  // 31 bytes remain
    EXPECT_EQ(ConnectRequestData::unpack(wire, pos), std::nullopt);
    EXPECT_EQ(pos, 1u);
}

TEST(ConnectRequestData, DebugTimeAlwaysShowsAFraction) {
    // A whole-number time is printed as 1.0, not 1.
    EXPECT_NE(fmt::format("{}", ConnectRequestData{1.0, 0, 0, 0, 0}).find("time: 1.0,"),
              std::string::npos);
}

}  // namespace
}  // namespace korvane::protocol
