#include "korvane/protocol/crypto/hash32.hpp"

#include <cstring>

namespace korvane::protocol::crypto {
namespace {

// Eight 32-bit lanes; the compiler lowers it to whatever vector width the target has.
using Lanes = std::uint32_t __attribute__((vector_size(32)));

// Adds the eight words at `p` to `acc` (by reference: no vector values cross a call boundary).
inline void add_lanes(Lanes& acc, const std::uint8_t* p) noexcept {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    acc += v;
}

// Sums `words` little-endian 32-bit words starting at `p` on a little-endian host. Four
// independent lane accumulators keep the adds from waiting on each other (the word sum is
// order-independent); on x86-64 an AVX2 clone is picked at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
std::uint32_t sum_words_le(const std::uint8_t* p, std::size_t words) noexcept {
    Lanes a{}, b{}, c{}, d{};
    std::size_t i = 0;
    for (; i + 32 <= words; i += 32) {
        add_lanes(a, p + i * 4);
        add_lanes(b, p + i * 4 + 32);
        add_lanes(c, p + i * 4 + 64);
        add_lanes(d, p + i * 4 + 96);
    }
    for (; i + 8 <= words; i += 8) add_lanes(a, p + i * 4);
    a += b + c + d;
    std::uint32_t sum = 0;
    for (int lane = 0; lane < 8; ++lane) sum += a[lane];
    for (; i < words; ++i) sum += load_u32(p + i * 4);
    return sum;
}

std::uint32_t sum_words(const std::uint8_t* p, std::size_t words) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        if (words >= 16) return sum_words_le(p, words);
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < words; ++i) sum += load_u32(p + i * 4);
    return sum;
}

}  // namespace

std::uint32_t Hash32::compute(ByteView data) noexcept {
    const std::size_t len = data.size();
    std::uint32_t acc = static_cast<std::uint32_t>(len) << 16;
    acc += sum_words(data.data(), len / 4);
    const std::uint8_t* tail = data.data() + (len & ~std::size_t{3});
    switch (len & 3) {
        case 3: acc += static_cast<std::uint32_t>(tail[2]) << 8; [[fallthrough]];
        case 2: acc += static_cast<std::uint32_t>(tail[1]) << 16; [[fallthrough]];
        case 1: acc += static_cast<std::uint32_t>(tail[0]) << 24; break;
        default: break;
    }
    return acc;
}

}  // namespace korvane::protocol::crypto
