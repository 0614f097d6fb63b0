#pragma once
// The packet capture file: one self-describing entry per datagram sent or received.
//
// Entry layout (little-endian, entries back to back):
//   u8 direction (0 inbound, 1 outbound) | u64 wall-clock ms since the Unix epoch |
//   u16 address text length L | L bytes address text ("127.0.0.1:9000", "[::1]:9000") |
//   u32 datagram length N | N bytes datagram, header included

#include <cstdint>
#include <filesystem>

#include "korvane/common/bytes.hpp"
#include "korvane/common/error.hpp"
#include "korvane/session/endpoint.hpp"

namespace korvane::session {

// Owns one open, writable capture file; dropping it closes the file. Writes are unbuffered.
class CaptureWriter {
  public:
    static constexpr std::uint8_t kInbound = 0;
    static constexpr std::uint8_t kOutbound = 1;

    // Creates `path` (or truncates an existing file) for writing; the error carries the
    // system's message.
    static Result<CaptureWriter> create(const std::filesystem::path& path);

    // Takes ownership of an open, writable file descriptor.
    explicit CaptureWriter(int fd) noexcept : fd_(fd) {}
    CaptureWriter(CaptureWriter&& other) noexcept;
    CaptureWriter& operator=(CaptureWriter&& other) noexcept;
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;
    ~CaptureWriter();

    // Appends one entry. Every write completes (retried on EINTR, continued when partial; a
    // write that accepts nothing fails). The first failure ends the call with the system's
    // message and may leave a truncated entry behind.
    Result<void> write_entry(std::uint8_t direction, const Endpoint& peer, ByteView data);

  private:
    int fd_ = -1;
};

}  // namespace korvane::session
