// A session records what it sends and receives in its capture file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "korvane/session/log.hpp"
#include "session_test_support.hpp"

namespace korvane::session {
namespace {

using namespace testing_support;

// One capture record: a direction byte (1 for sent, 0 for received in these tests), the peer as
// text, and the datagram bytes.
struct Entry {
    std::uint8_t direction;
    std::string peer;
    Bytes data;
};

// Walks the capture file entry by entry through its length fields.
std::vector<Entry> read_entries(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes file(std::istreambuf_iterator<char>(in), {});
    std::vector<Entry> entries;
    std::size_t pos = 0;
    while (pos < file.size()) {
        Entry entry;
        entry.direction = file.at(pos);
        // The peer length is a u16 at offset 9 of the record, with the peer text from offset 11;
        // bytes 1 to 8 are skipped unread.
        const std::size_t peer_length = load_u16(&file.at(pos + 9));
        entry.peer.assign(file.begin() + static_cast<std::ptrdiff_t>(pos + 11),
                          file.begin() + static_cast<std::ptrdiff_t>(pos + 11 + peer_length));
        pos += 11 + peer_length;
        // A u32 data length follows the peer text, then the datagram itself, after which the next
        // record begins.
        const std::size_t data_length = load_u32(&file.at(pos));
        entry.data.assign(file.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                          file.begin() + static_cast<std::ptrdiff_t>(pos + 4 + data_length));
        pos += 4 + data_length;
        entries.push_back(std::move(entry));
    }
    return entries;
}

struct SessionCapture : ::testing::Test {
    // The process id is in the name, so test processes running at once get different files.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("korvane-session-capture-" + std::to_string(::getpid()));
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    Session session = scripted_session(wire);
    asio::io_context ctx;

    ~SessionCapture() override { std::filesystem::remove(path); }

    // Sends client packet 2, receives server packet 2 (after one datagram from a stranger
    // and one too short to hold a header), then flushes the acknowledgement.
    void exchange() {
        // Silences the receive logger while the stranger's datagram and the short one are dropped.
        LogCapture quiet(log::receive(), spdlog::level::off);
        wire->incoming.emplace_back(single_fragment_packet(2, Bytes{1}),
                                    endpoint("127.0.0.2", 9000));
        wire->incoming.emplace_back(Bytes(19, 0), kServer);
        wire->incoming.emplace_back(single_fragment_packet(2, Bytes{7}), kServer);
        ASSERT_TRUE(block_on(ctx, session.send_packet(header_of(2, pf::BLOB_FRAGMENTS), Bytes{5})));
        // The first recv_message gets past the stranger's datagram and fails on the 19-byte one,
        // one byte short of a header. The second delivers server packet 2.
        EXPECT_EQ(block_on(ctx, session.recv_message()).error().message, "Packet too short");
        ASSERT_TRUE(block_on(ctx, session.recv_message()));
        ASSERT_EQ(block_on(ctx, session.flush_pending_control_packets()), true);
        ASSERT_EQ(wire->sent.size(), 2u);
    }
};

TEST_F(SessionCapture, RecordsEveryDatagramSentAndReceivedInOrder) {
    auto writer = CaptureWriter::create(path);
    ASSERT_TRUE(writer);
    session.set_capture(std::move(*writer));
    exchange();
    const std::vector<Entry> entries = read_entries(path);
    // Three records only: neither the stranger's datagram nor the short one is captured, and the
    // flushed acknowledgement comes third.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].direction, 1);
    EXPECT_EQ(entries[0].peer, "127.0.0.1:9000");
    EXPECT_EQ(entries[0].data, wire->sent[0].second);
    EXPECT_EQ(entries[1].direction, 0);
    EXPECT_EQ(entries[1].peer, "127.0.0.1:9000");
    EXPECT_EQ(entries[1].data, single_fragment_packet(2, Bytes{7}));
    EXPECT_EQ(entries[2].direction, 1);
    EXPECT_EQ(entries[2].data, wire->sent[1].second);
}

TEST_F(SessionCapture, AFailingCaptureFileNeverFailsTheConnection) {
    auto full = CaptureWriter::create("/dev/full");
    ASSERT_TRUE(full);
    session.set_capture(std::move(*full));
    exchange();
    // A writer on /dev/full fails each write, yet the exchange still completes. 37 is the accepted
    // packet alone: a 20-byte header, a 16-byte fragment header and one data byte.
    EXPECT_EQ(SessionPeer::bytes_received(session), 37u);
}

}  // namespace
}  // namespace korvane::session
