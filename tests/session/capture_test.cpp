/*
 * Checks that CaptureWriter::create opens a file and empties any earlier contents, and that each
 * write_entry appends one record packed right after the previous one. A record holds a direction
 * byte, a millisecond wall-clock timestamp, a 16-bit address-text length, the address text, a
 * 32-bit data length and the data, with the lengths stored little-endian. Failures to open or
 * write come back as errors that carry the system message.
 */
#include "korvane/session/capture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "korvane/common/hex.hpp"

namespace korvane::session {
namespace {

class CaptureFile : public testing::Test {
protected:
    // The process id and test name keep the file apart from parallel runs and from other tests.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("korvane-capture-" + std::to_string(::getpid()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    // A test that never created the file only makes remove return false.
    void TearDown() override { std::filesystem::remove(path); }

    Bytes contents() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

const Endpoint kServer(asio::ip::make_address("127.0.0.1"), 9000);

std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

TEST_F(CaptureFile, EntriesFollowEachOtherInTheDocumentedLayout) {
    auto writer = CaptureWriter::create(path);
    ASSERT_TRUE(writer) << writer.error().message;
    const Bytes outbound(24, 0xAB);
    const Bytes inbound(20, 0x11);
    const std::uint64_t before = now_ms();
    ASSERT_TRUE(writer->write_entry(CaptureWriter::kOutbound, kServer, outbound));
    ASSERT_TRUE(writer->write_entry(CaptureWriter::kInbound,
                                    Endpoint(asio::ip::make_address("::1"), 9001), inbound));
    const std::uint64_t after = now_ms();

    const Bytes file = contents();
    // 53 bytes for the first entry, then 1 + 8 + 2 + the 10 characters of "[::1]:9001" + 4 + 20
    // for the second.
    ASSERT_EQ(file.size(), 53u + (1 + 8 + 2 + 10 + 4 + 20));
    // First entry: direction 01, timestamp, "127.0.0.1:9000" (0E 00), length 18 00 00 00, data.
    EXPECT_EQ(file[0], 0x01);
    // The stamp is read back and bracketed by clock readings taken before and after both writes.
    const std::uint64_t stamp = load_u64(file.data() + 1);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(hex_list(ByteView(file).subspan(9, 2 + 14 + 4)),
              hex_list(*from_hex("0E00" "3132372E302E302E313A39303030" "18000000")));
    // The data starts at 29 = 9 + 2 + 14 + 4.
    EXPECT_EQ(Bytes(file.begin() + 29, file.begin() + 53), outbound);
    // Second entry, read by walking the length fields.
    const std::uint8_t* e = file.data() + 53;
    EXPECT_EQ(e[0], 0x00);
    ASSERT_EQ(load_u16(e + 9), 10u);
    // An IPv6 address is written in brackets before the port.
    EXPECT_EQ(std::string(e + 11, e + 21), "[::1]:9001");
    // 0x14 is the 20-byte inbound length.
    EXPECT_EQ(hex_list(ByteView(e + 21, 4)), "[14, 00, 00, 00]");
    EXPECT_EQ(Bytes(e + 25, e + 45), inbound);
}

TEST_F(CaptureFile, CreateTruncatesAnExistingFile) {
    { std::ofstream(path) << "old contents"; }
    ASSERT_TRUE(CaptureWriter::create(path));
    EXPECT_TRUE(contents().empty());
}

TEST_F(CaptureFile, ErrorsCarryTheSystemMessage) {
    const auto missing = CaptureWriter::create("/nonexistent-dir/capture.bin");
    ASSERT_FALSE(missing);
    // The system's text for a missing directory.
    EXPECT_EQ(missing.error().message, "No such file or directory");

    // A full device refuses every write.
    auto full = CaptureWriter::create("/dev/full");
    // Opening /dev/full succeeds; only writing to it fails.
    ASSERT_TRUE(full);
    const auto written = full->write_entry(CaptureWriter::kOutbound, kServer, Bytes(4, 0));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "No space left on device");
}

}  // namespace
}  // namespace korvane::session
