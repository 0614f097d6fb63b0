#pragma once
// The client end of one transport connection to one game server.

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/error.hpp"
#include "korvane/protocol/crypto/isaac.hpp"
#include "korvane/protocol/messages/transport.hpp"
#include "korvane/session/capture.hpp"
#include "korvane/session/clock.hpp"
#include "korvane/session/control_queue.hpp"
#include "korvane/session/endpoint.hpp"
#include "korvane/session/out_of_order_buffer.hpp"
#include "korvane/session/reassembler.hpp"
#include "korvane/session/retransmit_cache.hpp"
#include "korvane/session/transport.hpp"
#include "korvane/session/types.hpp"

namespace korvane::session {

class SessionPeer;

// One connection: it owns its transport, both keystreams, the sequence bookkeeping of both
// directions, the control-packet queue, the retransmit cache, the out-of-order buffer, the
// reassembly state and an optional capture file. One coroutine drives a session at a time;
// an operation that awaits the transport keeps the session until the transport answers.
class Session {
  public:
    // Every receive of the message loop goes into a buffer of this size, allocated once.
    static constexpr std::size_t kReceiveBufferSize = 131072;
    // The UDP receive buffer that `create` asks the system for.
    static constexpr int kSocketReceiveBufferBytes = 2097152;
    // The connect response leaves this long after the handshake request was handled.
    static constexpr std::chrono::milliseconds kConnectResponseDelay{200};
    // A new retransmit request needs the previous one to be strictly older than this.
    static constexpr std::chrono::seconds kRetransmitRequestInterval{1};

    // ---- Construction (session/api.cpp) ----

    // Binds a UDP socket on the unspecified address of `server`'s family (port chosen by the
    // system) on the calling coroutine's executor, asks for a 2 MiB receive buffer (a refusal
    // is logged as a warning and ignored) and makes it the transport. Fails only when the
    // socket cannot be opened or bound.
    static asio::awaitable<Result<Session>> create(Endpoint server);
    // A session over `transport` with every field at its initial value. Cannot fail.
    static Session new_with_transport(std::unique_ptr<Transport> transport, Endpoint server);
    // A session for 127.0.0.1:9000 over a MockTransport, with next_client_sequence 1.
    static Session new_test();

    // Records every datagram sent and received from now on in `writer`. Capture errors never
    // fail a send or a receive.
    void set_capture(CaptureWriter writer);
    // Makes `clock` the session's source of "now" (due times, receive and send times, the
    // retransmit request throttle).
    void set_clock(std::shared_ptr<const Clock> clock);

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    // ---- Outbound packets (session/send.cpp) ----

    // Turns `header` and `payload` into a datagram: piggybacks an acknowledgement of
    // last_server_sequence (unless a connection-setup flag or ACK_SEQUENCE is set; a caller's
    // own ACK_SEQUENCE also gets the value), masks the payload hash with the next client-to-
    // server key when that keystream exists (never for connection-setup packets), and fills
    // `header`'s flags, size and checksum. Fails with "packet payload too large: {} bytes
    // exceeds u16::MAX" when the body exceeds 65,535 bytes.
    Result<Bytes> build_packet_bytes(protocol::PacketHeader& header, ByteView payload);
    // Builds a control packet as it is: `payload` is the whole body, the checksum is never
    // masked and the flags are left alone. Same size limit as build_packet_bytes.
    static Result<Bytes> build_cleartext_control_packet_bytes(protocol::PacketHeader& header,
                                                              ByteView payload);
    // The payload half of a packet checksum: Hash32 of the hashed optional sections, plus, for
    // fragment packets, Hash32 of each fragment's header and, separately, of its data.
    static Result<std::uint32_t> calculate_payload_hash(std::uint32_t flags, ByteView body);

    // send_packet_to_addr to server_addr.
    asio::awaitable<Result<void>> send_packet(protocol::PacketHeader header, ByteView payload);
    // Builds the packet, sends it and offers it to the retransmit cache. A build or transport
    // error is the result; nothing is cached then.
    asio::awaitable<Result<void>> send_packet_to_addr(Endpoint destination,
                                                      protocol::PacketHeader header,
                                                      ByteView payload);
    // Logs, captures and counts `datagram`, then hands it to the transport. bytes_sent and
    // last_send_at count attempts; the transport's error is the result.
    asio::awaitable<Result<void>> send_raw_packet(Endpoint destination, ByteView datagram);
    // Sends every queued control packet that is due, one at a time in queue order; true when
    // at least one was sent. On error the failing entry and those behind it stay queued.
    asio::awaitable<Result<bool>> flush_pending_control_packets();
    // Queues an acknowledgement of `server_sequence`, due now, to server_addr. Never fails.
    Result<void> queue_ack(std::uint32_t server_sequence);
    // Queues a cleartext control packet built at flush time. Fails with the size-limit error
    // (queueing nothing) when `payload` exceeds 65,535 bytes.
    Result<void> queue_deferred_cleartext_control_packet(protocol::PacketHeader header,
                                                         ByteView payload, Endpoint destination,
                                                         Instant due_at,
                                                         bool use_latest_client_sequence);
    // Hands one fragment to reassembly; the whole message when it completes one.
    std::optional<Bytes> process_fragment(const protocol::FragmentHeader& header, ByteView data);

    // ---- Handshake (session/auth.cpp) ----

    // Takes the server's handshake request: stores cookie and client id, seeds both
    // keystreams, restarts client numbering at 2, sets the activation address (login port + 1)
    // and queues the connect response 200 ms ahead. Returns the request's time. Fails with
    // "server activation port overflow for {}" when the login port is 65535.
    Result<double> handle_handshake_request(const protocol::ConnectRequestData& request);

    // ---- Inbound (session/receive.cpp, session/message_loop.cpp) ----

    // Takes datagrams from the transport until one comes from an accepted source (switching
    // to the activation address on its first datagram), then counts, captures and splits it.
    // Fails with the transport's error or "Packet too short" (fewer than 20 bytes).
    asio::awaitable<Result<RawInboundPacket>> recv_raw_packet_with_addr(
        std::span<std::uint8_t> buffer);
    // True when the checksum matches, plain or masked with a key the server-to-client
    // keystream accepts (which is then consumed). Failures are logged, never reported.
    bool validate_received_packet_checksum(const protocol::PacketHeader& header, ByteView body);
    // Applies the reliability sections that concern the client's packets at once: an
    // acknowledgement prunes the cache, a retransmit request queues cached packets, a refusal
    // is logged. Malformed sections count as absent.
    void process_received_packet_metadata(const protocol::PacketHeader& header, ByteView body);

    // The message loop: waits for the next server packet due in order (flushing due control
    // packets and asking for missing packets meanwhile), reacts to it and returns its events:
    // the connect request's time, the time-sync time, then whole messages in fragment order.
    asio::awaitable<Result<std::vector<SessionEvent>>> recv_message();
    // One accepted datagram with its reliability sections applied; no checksum check, no
    // ordering, no reassembly. Advances the server-to-client keystream for a masked packet.
    asio::awaitable<Result<RawInboundPacket>> recv_packet_with_addr(std::span<std::uint8_t> buffer);
    // recv_packet_with_addr without the source address.
    asio::awaitable<Result<InboundPacket>> recv_packet(std::span<std::uint8_t> buffer);
    // The next server packet due for delivery, already finalized; used by recv_message.
    asio::awaitable<Result<InboundPacket>> recv_ordered_packet();
    // Records the delivery of `packet` and queues the reactions: acknowledgement, echo reply.
    void finalize_ordered_server_packet(const InboundPacket& packet);

    // ---- Reliability (session/reliability.cpp) ----

    // The sequence list of the section `list_flag` (REQUEST_RETRANSMIT or REJECT_RETRANSMIT);
    // nothing when the section is absent, truncated or claims 116 or more numbers.
    std::optional<std::vector<std::uint32_t>> read_sequence_list(ByteView body, std::uint32_t flags,
                                                                 std::uint32_t list_flag) const;
    // Queues a copy of each cached packet in `sequences`, marked RETRANSMISSION with its
    // checksum updated; warns about each one that is not cached.
    void retransmit_sequences(std::span<const std::uint32_t> sequences);
    // Queues a request for the server packets missing before `server_sequence` (at most 115,
    // skipping those already held). Fails with "Abnormal server packet sequence received:
    // expected around {}, got {}" unless it lies 1 to 257 places past the expected one.
    Result<void> send_request_retransmit(std::uint32_t server_sequence);
    // Offers a sent datagram to the retransmit cache.
    void maybe_cache_packet(const protocol::PacketHeader& header, ByteView datagram,
                            const Endpoint& destination);
    // Drops every cached packet below `sequence`.
    void acknowledge_sequence(std::uint32_t sequence);

  private:
    friend class SessionPeer;

    enum class Placement { deliver, drop, hold };

    Session(std::unique_ptr<Transport> transport, Endpoint server,
            std::shared_ptr<const Clock> clock);

    Instant now() const { return clock_->now(); }

    // send.cpp
    static Result<void> build_cleartext_into(Bytes& datagram, protocol::PacketHeader& header,
                                             ByteView payload);
    // receive.cpp
    // How a receive gets its datagram: outside a race it may take one that is already waiting
    // (no wait at all); inside the timer race it always waits first, so that abandoning it
    // never loses a datagram.
    enum class Arrival { take_waiting, wait_first };
    asio::awaitable<Result<RawInboundPacket>> receive_accepted(std::span<std::uint8_t> buffer,
                                                               Arrival arrival);
    bool accept_source(const Endpoint& source);
    void record_inbound(ByteView datagram, const Endpoint& source);
    // message_loop.cpp
    std::span<std::uint8_t> receive_buffer();
    asio::awaitable<Result<std::optional<RawInboundPacket>>> wait_for_datagram(
        std::span<std::uint8_t> buffer);
    asio::awaitable<Result<RawInboundPacket>> receive_unless_cancelled(
        std::span<std::uint8_t> buffer);
    Placement place(const protocol::PacketHeader& header) const;
    Result<void> hold_ahead_of_order(InboundPacket packet);
    void queue_echo_reply(const InboundPacket& packet);
    Result<std::vector<SessionEvent>> collect_events(const InboundPacket& packet);
    // auth.cpp
    void apply_connect_response_section(const protocol::PacketHeader& header, ByteView body);

    // Control packets waiting for their due time, in queue order.
    ControlPacketQueue pending_control_packets;
    // When the last datagram of at least 20 bytes arrived.
    Instant last_receive_at;
    // When the last datagram was handed to the transport.
    Instant last_send_at;
    // When the last retransmit request was queued.
    std::optional<Instant> last_retransmit_request_at;
    // The login address: destination of send_packet, acknowledgements, retransmit requests and
    // echo replies.
    Endpoint server_addr;
    // The address inbound datagrams are accepted from.
    Endpoint expected_source;
    // The activation address (login port + 1) between the handshake and its first datagram.
    std::optional<Endpoint> activation_addr;
    std::unique_ptr<Transport> transport;
    // Reassembly state of multi-fragment messages.
    Reassembler fragment_buffers;
    // Client-to-server keystream: masks outbound checksums.
    std::optional<protocol::crypto::Isaac> c2s_isaac;
    // Server-to-client keystream: unmasks inbound checksums.
    std::optional<protocol::crypto::Isaac> s2c_isaac;
    std::uint64_t cookie = 0;
    // Server packets received ahead of the expected sequence.
    OutOfOrderBuffer out_of_order_packets;
    // Sent packets kept for retransmission.
    RetransmitCache cached_packets;
    std::uint64_t bytes_received = 0;
    std::uint64_t bytes_sent = 0;
    // The next client packet sequence; queued control packets carry this minus one.
    std::uint32_t next_client_sequence = 0;
    // The last server sequence delivered in order; the value of every piggybacked ack.
    std::uint32_t last_server_sequence = 1;
    std::optional<CaptureWriter> capture;
    // Connection id assigned by the server.
    std::uint16_t client_id = 0;
    // True once an ordered server packet set last_server_sequence; never goes back.
    bool has_server_sequence = false;

    std::shared_ptr<const Clock> clock_;
    // The message loop's receive buffer, allocated on first use and then reused.
    std::unique_ptr<std::uint8_t[]> receive_buffer_;
    // Reused storage for control packets built at flush time.
    Bytes flush_scratch_;
};

}  // namespace korvane::session
