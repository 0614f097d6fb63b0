// Scenarios that pin ordered delivery, reassembly, the sequence wrap and acknowledgements in
// both directions.

#include <algorithm>
#include <deque>
#include <mutex>

#include "scenario_support.hpp"
#include "scenarios.hpp"

namespace korvane::selfcheck {
namespace {

// Delivers the captured datagram(s) from 127.0.0.1:9000 and records nothing it is given.
class MultiFragMock : public session::Transport {
public:
    // Copies of the mock share one queue through the shared pointer, so every copy drains the same
    // list.
    explicit MultiFragMock(Bytes packet) : packets_(std::make_shared<Packets>()) {
        packets_->list.push_back(std::move(packet));
    }

    // Reports zero bytes and keeps nothing; these scenarios only look at what the session
    // receives.
    asio::awaitable<Result<std::size_t>> send_to(ByteView, Endpoint) override { co_return 0; }

    // Pops the next queued datagram and fails with "Empty" once the queue is exhausted; the source
    // is always server_endpoint().
    asio::awaitable<Result<std::pair<std::size_t, Endpoint>>> recv_from(
        std::span<std::uint8_t> buffer) override {
        Bytes next;
        {
            // The lock lives in an inner block, so it is released before the co_return and the
            // mutex is never held across a suspension.
            const std::lock_guard lock(packets_->mutex);
            if (packets_->list.empty()) co_return fail("Empty");
            next = std::move(packets_->list.front());
            packets_->list.pop_front();
        }
        co_return std::pair{deliver(next, buffer), server_endpoint()};
    }

private:
    struct Packets {
        std::mutex mutex;
        std::deque<Bytes> list;
    };
    std::shared_ptr<Packets> packets_;
};

const Bytes kSmallMessage = {0xAA, 0xBB, 0xCC};

}  // namespace

void test_multi_fragment_packet_unaligned() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const Bytes captured = decode_hex(kCapturedMultiFragmentPacket);
        PacketHeader header = unpack_header(captured);
        // Clearing ENCRYPTED_CHECKSUM lets build_transport_packet give the captured body a plain
        // checksum, so the session verifies it without the keystream that produced the masked one.
        header.flags &= ~pf::ENCRYPTED_CHECKSUM;
        install(session, MultiFragMock(build_transport_packet(
                             header, ByteView(captured).subspan(PacketHeader::kSize))));
        // The captured packet is number 113, so a last sequence of 112 makes it the next one in
        // order and it is delivered at once.
        Peer::last_server_sequence(session) = 112;
        Peer::has_server_sequence(session) = true;

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT_EQ(events.size(), 3u);
        const std::uint32_t keys[] = {2, 4, 6};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto* message = events[i].message();
            if (message == nullptr) abort_scenario("Expected SessionEvent::Message");
            KV_ASSERT_EQ(message->data.size(), 13u);
            KV_ASSERT_EQ(message->data[0], 0xE9);
            KV_ASSERT_EQ(message->data[1], 0x02);
            // The four bytes at offset 5 of each message read 2, 4 and 6, matching the three
            // captured fragments in wire order.
            KV_ASSERT_EQ(load_u32(message->data.data() + 5), keys[i]);
        }
    });
}

// Sequence 0 must count as the successor of 0xFFFFFFFF, because 0xFFFFFFFF + 1 wraps to 0 in 32
// bits; the message is delivered and the last sequence becomes 0.
void test_wrapped_server_sequence_zero_is_processed_as_expected() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        install(session, ScriptedTransport({build_single_fragment_packet(0, kSmallMessage)},
                                           server_endpoint()));
        Peer::last_server_sequence(session) = 0xFFFFFFFF;
        Peer::has_server_sequence(session) = true;

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT_EQ(events.size(), 1u);
        KV_ASSERT(events[0].message() && events[0].message()->data == kSmallMessage);
        KV_ASSERT_EQ(Peer::last_server_sequence(session), 0u);
    });
}

// No server sequence is set here, so the first packet numbered 2 must give its time-sync event,
// and no sent packet may carry REQUEST_RETRANSMIT for 0 or 1.
void test_first_server_packet_sequence_two_does_not_request_retransmit() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle(
            {build_transport_packet(PacketHeader{.sequence = 2, .flags = pf::TIME_SYNC}, Bytes(8, 0))},
            server_endpoint());
        install(session, sent_handle);

        auto received = co_await session.recv_message();
        const auto events = expect_ok(std::move(received));
        KV_ASSERT_EQ(events.size(), 1u);
        KV_ASSERT(events[0].time_sync());
        const auto sent_packets = sent_handle.sent_packets();
        // all_of is also true when nothing was sent, so this passes as long as no retransmit
        // request appears.
        KV_ASSERT(std::ranges::all_of(sent_packets, [](const Bytes& packet) {
            return (unpack_header(packet).flags & pf::REQUEST_RETRANSMIT) == 0;
        }));
    });
}

// Client packets 5 and 6 are cached when sent; a server ACK_SEQUENCE carrying 6 must remove 5 from
// the cache and keep 6.
void test_ack_sequence_prunes_cached_packets() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        install(session, ScriptedTransport({build_transport_packet(
                                               PacketHeader{.sequence = 11, .flags = pf::ACK_SEQUENCE},
                                               le32(6))},
                                           server_endpoint()));
        const std::uint16_t id = Peer::client_id(session);
        const Bytes first_payload = {1, 2, 3, 4};
        const Bytes second_payload = {5, 6, 7, 8};
        auto first = co_await session.send_packet(
            PacketHeader{.sequence = 5, .flags = pf::BLOB_FRAGMENTS, .id = id}, first_payload);
        expect_ok(std::move(first));
        auto second = co_await session.send_packet(
            PacketHeader{.sequence = 6, .flags = pf::BLOB_FRAGMENTS, .id = id}, second_payload);
        expect_ok(std::move(second));
        KV_ASSERT(Peer::cached_packets(session).contains(5));
        KV_ASSERT(Peer::cached_packets(session).contains(6));

        std::vector<std::uint8_t> buffer(1024, 0);
        // recv_packet handles one datagram into the raw buffer, so only the acknowledgement is
        // processed.
        auto received = co_await session.recv_packet(buffer);
        expect_ok(std::move(received));
        KV_ASSERT(!Peer::cached_packets(session).contains(5));
        KV_ASSERT(Peer::cached_packets(session).contains(6));
    });
}

void test_piggybacked_ack_still_queues_ack_for_ordered_packet() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const Bytes fragment_packet = build_single_fragment_packet(7, kSmallMessage);
        // The body is the 4-byte acknowledged value 6, followed by the fragment section of a
        // single-fragment packet.
        Bytes body = le32(6);
        // Skipping PacketHeader::kSize drops the helper packet's own header and keeps only its
        // fragment bytes.
        put_bytes(body, ByteView(fragment_packet).subspan(PacketHeader::kSize));
        const ScriptedTransport sent_handle(
            {build_transport_packet(PacketHeader{.sequence = 7, .flags = 0x00004004}, body)},
            server_endpoint());
        install(session, sent_handle);
        // A last sequence of 6 makes packet 7 the next in order, so its message is delivered
        // rather than held.
        Peer::last_server_sequence(session) = 6;
        Peer::has_server_sequence(session) = true;

        auto received = co_await session.recv_message();
        KV_ASSERT_EQ(expect_ok(std::move(received)).size(), 1u);
        auto flushing = co_await session.flush_pending_control_packets();
        const bool flushed = expect_ok(std::move(flushing));
        KV_ASSERT(flushed);

        const auto sent_packets = sent_handle.sent_packets();
        KV_ASSERT(std::ranges::any_of(sent_packets, [](const Bytes& packet) {
            return unpack_header(packet).flags == pf::ACK_SEQUENCE;
        }));
        const auto sent_entries = sent_handle.sent_entries();
        const Endpoint server_addr = Peer::server_addr(session);
        // Also checks the destination: the acknowledgement must go to the session's server
        // address.
        KV_ASSERT(std::ranges::any_of(sent_entries, [&](const SentEntry& entry) {
            return entry.first == server_addr &&
                   unpack_header(entry.second).flags == pf::ACK_SEQUENCE;
        }));
    });
}

// The ack for 85 is queued before data packet 2 is sent and flushed after it; it must go out
// second and carry sequence 2.
void test_queued_ack_uses_latest_client_sequence_when_flushed() {
    block_on([]() -> asio::awaitable<void> {
        Session session = Session::new_test();
        const ScriptedTransport sent_handle({}, server_endpoint());
        install(session, sent_handle);
        Peer::next_client_sequence(session) = 2;
        Peer::client_id(session) = 291;

        expect_ok(session.queue_ack(85));
        // The post-increment uses 2 for the data packet and leaves 3 as the next sequence, so an
        // ack numbered 2 repeats the last sent number rather than taking the next one.
        const std::uint32_t sequence = Peer::next_client_sequence(session)++;
        auto sending = co_await session.send_packet(
            PacketHeader{.sequence = sequence, .flags = pf::BLOB_FRAGMENTS, .id = 291}, Bytes{});
        expect_ok(std::move(sending));
        auto flushing = co_await session.flush_pending_control_packets();
        const bool flushed = expect_ok(std::move(flushing));
        KV_ASSERT(flushed);

        const auto sent = sent_handle.sent_packets();
        KV_ASSERT_EQ(sent.size(), 2u);
        KV_ASSERT_EQ(unpack_header(sent[0]).sequence, 2u);
        KV_ASSERT_EQ(unpack_header(sent[1]).flags, pf::ACK_SEQUENCE);
        KV_ASSERT_EQ(unpack_header(sent[1]).sequence, 2u);
    });
}

}  // namespace korvane::selfcheck
