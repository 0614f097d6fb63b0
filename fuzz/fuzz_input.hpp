#pragma once
// Reading a fuzz input as a stream of small values, and stopping loudly when a property fails.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "korvane/common/bytes.hpp"

namespace korvane::fuzz {

// Takes values off the front of the input; once it runs dry every read yields zeros.
class FuzzInput {
  public:
    explicit FuzzInput(ByteView data) : data_(data) {}

    bool empty() const noexcept { return pos_ >= data_.size(); }
    std::size_t remaining() const noexcept { return data_.size() - pos_; }

    std::uint8_t u8() { return empty() ? 0 : data_[pos_++]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(u16()) | (std::uint32_t{u16()} << 16); }

    // Up to `n` bytes (fewer when the input runs out).
    ByteView bytes(std::size_t n) {
        const std::size_t take = std::min(n, remaining());
        const ByteView out = data_.subspan(pos_, take);
        pos_ += take;
        return out;
    }

  private:
    ByteView data_;
    std::size_t pos_ = 0;
};

// Reports a broken property and aborts, so libFuzzer records the input as a crash.
#define KORVANE_FUZZ_REQUIRE(condition)                                                  \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                    \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

}  // namespace korvane::fuzz
