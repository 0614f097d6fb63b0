// Session engine benchmarks.
//
// recv_message over a real loopback UDP socket against the syscall floor for the same work:
// a sender thread feeds in-order 1 KiB single-fragment server packets (valid checksums) in
// batches and never has more than a window of them in flight, pacing itself on the replies.
// The receiver is the benchmark thread, so the CPU column is the receiver's CPU per datagram.
//   - Session: recv_message per datagram; the acknowledgement of each packet is flushed by
//     the next call (24 bytes).
//   - Floor: one recvfrom of the 1 KiB datagram and one sendto of a 24-byte reply.
// The two threads are pinned to different cores. Heap allocations of the receiver thread are
// counted per datagram (malloc is interposed below).
//
// Also: build_packet_bytes with a masked checksum and validate_received_packet_checksum.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "korvane/session/session.hpp"
#include "korvane/session/testing/session_peer.hpp"

// ---- Heap allocation counting: every allocation of the calling thread, whatever the API. ----

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
thread_local std::size_t t_allocations = 0;
}

extern "C" {
void* malloc(std::size_t size) {
    ++t_allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    ++t_allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    ++t_allocations;
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    ++t_allocations;
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    ++t_allocations;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    ++t_allocations;
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *out = pointer;
    return 0;
}
}

namespace {

using namespace korvane;
using namespace korvane::session;
namespace pf = protocol::packet_flags;
using asio::ip::udp;

constexpr std::size_t kDatagramSize = 1024;
constexpr std::uint32_t kWindow = 64;  // datagrams in flight at most (~150 KB of socket memory)
constexpr std::uint32_t kBatch = 16;   // datagrams per sendmmsg

void pin_to_core(int core) {
    if (std::thread::hardware_concurrency() < 2) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// A 1 KiB server datagram: header, one complete fragment. Only the sequence and the checksum
// change from packet to packet; the payload hash stays the same.
class PacketTemplate {
  public:
    PacketTemplate() {
        const protocol::FragmentHeader fragment{
            1, 1, 1, static_cast<std::uint16_t>(kDatagramSize - 20), 0, 1};
        Bytes body;
        fragment.pack(body);
        body.resize(kDatagramSize - 20, 0x5C);
        header_.flags = pf::BLOB_FRAGMENTS;
        header_.size = static_cast<std::uint16_t>(body.size());
        payload_hash_ = Session::calculate_payload_hash(header_.flags, body).value();
        datagram_.resize(20);
        put_bytes(datagram_, body);
    }
    // Stamps `sequence` and its checksum into `out` (kDatagramSize bytes).
    void write(std::uint32_t sequence, std::uint8_t* out) const {
        protocol::PacketHeader header = header_;
        header.sequence = sequence;
        header.checksum = header.calculate_checksum() + payload_hash_;
        std::copy(datagram_.begin(), datagram_.end(), out);
        header.write_to(out);
    }

  private:
    protocol::PacketHeader header_;
    std::uint32_t payload_hash_ = 0;
    Bytes datagram_;
};

// The server side: sends numbered packets from sequence 2 in batches, keeping at most kWindow
// unanswered, until told to stop.
class Feeder {
  public:
    explicit Feeder(int fd, sockaddr_storage target, socklen_t target_length)
        : fd_(fd), target_(target), target_length_(target_length) {
        thread_ = std::thread([this] { run(); });
    }
    ~Feeder() {
        stop_ = true;
        thread_.join();
    }

  private:
    void run() {
        pin_to_core(1);
        const PacketTemplate packet;
        std::array<std::array<std::uint8_t, kDatagramSize>, kBatch> buffers{};
        std::array<iovec, kBatch> iov{};
        std::array<mmsghdr, kBatch> messages{};
        std::uint32_t next = 2;
        std::uint64_t sent = 0;
        std::uint64_t answered = 0;
        std::array<std::uint8_t, 64> reply{};
        while (!stop_) {
            if (sent - answered + kBatch <= kWindow) {
                for (std::uint32_t i = 0; i < kBatch; ++i) {
                    packet.write(next++, buffers[i].data());
                    iov[i] = {buffers[i].data(), kDatagramSize};
                    messages[i] = {};
                    messages[i].msg_hdr.msg_iov = &iov[i];
                    messages[i].msg_hdr.msg_iovlen = 1;
                    messages[i].msg_hdr.msg_name = &target_;
                    messages[i].msg_hdr.msg_namelen = target_length_;
                }
                const int n = ::sendmmsg(fd_, messages.data(), kBatch, 0);
                if (n > 0) sent += static_cast<std::uint64_t>(n);
                continue;
            }
            // Wait for replies (with a timeout, so a stop is noticed), then take all there are.
            if (::recv(fd_, reply.data(), reply.size(), 0) > 0) ++answered;
            while (::recv(fd_, reply.data(), reply.size(), MSG_DONTWAIT) > 0) ++answered;
        }
    }

    int fd_;
    sockaddr_storage target_;
    socklen_t target_length_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A bound loopback socket for the server side, with a receive timeout.
udp::socket server_socket(asio::io_context& ctx) {
    udp::socket socket(ctx, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const timeval timeout{0, 10000};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return socket;
}

Feeder feed(udp::socket& server, const udp::endpoint& receiver) {
    sockaddr_storage target{};
    std::memcpy(&target, receiver.data(), receiver.size());
    return Feeder(server.native_handle(), target, static_cast<socklen_t>(receiver.size()));
}

void report(benchmark::State& state, std::size_t allocations) {
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_datagram"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_SessionRecvMessage(benchmark::State& state) {
    pin_to_core(0);
    asio::io_context ctx;
    udp::socket server = server_socket(ctx);
    std::optional<Result<Session>> created;
    asio::co_spawn(
        ctx,
        [&]() -> asio::awaitable<void> {
            Result<Session> session = co_await Session::create(server.local_endpoint());
            created.emplace(std::move(session));
        },
        asio::detached);
    ctx.run();
    ctx.restart();
    if (!created || !*created) {
        state.SkipWithError("session could not be created");
        return;
    }
    Session session = std::move(**created);
    auto& transport = dynamic_cast<UdpTransport&>(*SessionPeer::transport(session));
    const udp::endpoint receiver(asio::ip::make_address("127.0.0.1"),
                                 transport.local_endpoint().value().port());
    std::size_t allocations = 0;
    {
        Feeder feeder = feed(server, receiver);
        asio::co_spawn(
            ctx,
            [&]() -> asio::awaitable<void> {
                // Warm up: first packet, buffers and recycled coroutine frames.
                Result<std::vector<SessionEvent>> first = co_await session.recv_message();
                if (!first) co_return;
                const std::size_t before = t_allocations;
                for (auto _ : state) {
                    Result<std::vector<SessionEvent>> events = co_await session.recv_message();
                    if (!events || events->size() != 1) {
                        state.SkipWithError("recv_message failed");
                        break;
                    }
                    benchmark::DoNotOptimize(events);
                }
                allocations = t_allocations - before;
                co_await session.flush_pending_control_packets();
            },
            asio::detached);
        ctx.run();
    }
    report(state, allocations);
}

void BM_RawRecvFromSendTo(benchmark::State& state) {
    pin_to_core(0);
    asio::io_context ctx;
    udp::socket server = server_socket(ctx);
    udp::socket socket(ctx, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    socket.set_option(asio::socket_base::receive_buffer_size(Session::kSocketReceiveBufferBytes));
    const int fd = socket.native_handle();
    const udp::endpoint reply_to = server.local_endpoint();
    std::array<std::uint8_t, Session::kReceiveBufferSize> buffer{};
    std::array<std::uint8_t, 24> reply{};
    Feeder feeder = feed(server, socket.local_endpoint());
    const std::size_t before = t_allocations;
    for (auto _ : state) {
        sockaddr_storage from{};
        socklen_t from_length = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &from_length);
        benchmark::DoNotOptimize(n);
        ::sendto(fd, reply.data(), reply.size(), 0, reply_to.data(),
                 static_cast<socklen_t>(reply_to.size()));
    }
    report(state, t_allocations - before);
}

void BM_BuildPacketBytesMasked(benchmark::State& state) {
    Session session = Session::new_test();
    SessionPeer::c2s_isaac(session).emplace(0x1234);
    SessionPeer::has_server_sequence(session) = true;
    Bytes payload;
    protocol::FragmentHeader{1, 1, 1, 1000, 0, 1}.pack(payload);
    payload.resize(1000, 0x5C);
    std::uint32_t sequence = 2;
    for (auto _ : state) {
        protocol::PacketHeader header;
        header.sequence = sequence++;
        header.flags = pf::BLOB_FRAGMENTS;
        auto datagram = session.build_packet_bytes(header, payload);
        benchmark::DoNotOptimize(datagram);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

void BM_ValidateReceivedPacketChecksum(benchmark::State& state) {
    Session session = Session::new_test();
    const PacketTemplate packet;
    std::array<std::uint8_t, kDatagramSize> datagram{};
    packet.write(7, datagram.data());
    std::size_t pos = 0;
    const protocol::PacketHeader header = protocol::PacketHeader::unpack(datagram, pos).value();
    const ByteView body = ByteView(datagram).subspan(20);
    for (auto _ : state) {
        bool valid = session.validate_received_packet_checksum(header, body);
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}

}  // namespace

BENCHMARK(BM_SessionRecvMessage)->Repetitions(3)->ReportAggregatesOnly(true)->MinTime(1.0);
BENCHMARK(BM_RawRecvFromSendTo)->Repetitions(3)->ReportAggregatesOnly(true)->MinTime(1.0);
BENCHMARK(BM_BuildPacketBytesMasked);
BENCHMARK(BM_ValidateReceivedPacketChecksum);

BENCHMARK_MAIN();
