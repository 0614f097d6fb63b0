/*
 * Appends one entry per datagram to a capture file. Each entry is a direction byte, wall-clock
 * milliseconds, a length-prefixed address text and a length-prefixed datagram. CaptureWriter owns
 * a single file descriptor. A move hands the descriptor over and leaves -1 behind, so only one
 * object ever closes it.
 */
#include "korvane/session/capture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

namespace korvane::session {
namespace {

// This reads errno when it is called, so it must run straight after the failing system call,
// before anything else can overwrite errno.
Error last_system_error() {
    return Error::from_system({errno, std::system_category()});
}

// Writes all of `data` to `fd`: retries on EINTR, continues partial writes, fails on a write
// that accepts no bytes.
Result<void> write_all(int fd, ByteView data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_system_error());
        }
        if (n == 0) return fail("failed to write whole buffer");
        data = data.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::uint64_t unix_millis() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // A system clock set before the epoch gives 0 instead of a huge value from the unsigned cast.
    if (since.count() < 0) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

Result<CaptureWriter> CaptureWriter::create(const std::filesystem::path& path) {
    // O_TRUNC empties an existing file, O_CLOEXEC keeps the descriptor out of exec'd children, and
    // a new file gets mode 0644 less the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(last_system_error());
    return CaptureWriter(fd);
}

CaptureWriter::CaptureWriter(CaptureWriter&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

CaptureWriter& CaptureWriter::operator=(CaptureWriter&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

CaptureWriter::~CaptureWriter() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> CaptureWriter::write_entry(std::uint8_t direction, const Endpoint& peer,
                                        ByteView data) {
    const std::string address = endpoint_text(peer);
    // Everything before the datagram goes out in one write, the datagram in a second.
    Bytes head;
    // The 15 bytes are 1 for direction, 8 for milliseconds, 2 for the address length and 4 for the
    // datagram length, plus the address text.
    head.reserve(15 + address.size());
    put_u8(head, direction);
    put_u64(head, unix_millis());
    put_u16(head, static_cast<std::uint16_t>(address.size()));
    head.insert(head.end(), address.begin(), address.end());
    put_u32(head, static_cast<std::uint32_t>(data.size()));
    // When the head write fails the datagram is skipped, but any head bytes already written stay
    // in the file.
    if (auto written = write_all(fd_, head); !written) return written;
    return write_all(fd_, data);
}

}  // namespace korvane::session
