#include "korvane/protocol/crypto/hash32.hpp"

#include <cstring>

namespace korvane::protocol::crypto {
namespace {

// Sums `words` little-endian 32-bit words starting at `p`. Eight independent lanes let the
// compiler keep a full vector register of partial sums; the word sum is order-independent.
std::uint32_t sum_words(const std::uint8_t* p, std::size_t words) noexcept {
    constexpr std::size_t kLanes = 8;
    std::uint32_t lane[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= words; i += kLanes) {
        for (std::size_t l = 0; l < kLanes; ++l) {
            std::uint32_t w;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&w, p + (i + l) * 4, 4);
            } else {
                w = load_u32(p + (i + l) * 4);
            }
            lane[l] += w;
        }
    }
    std::uint32_t sum = 0;
    for (std::size_t l = 0; l < kLanes; ++l) sum += lane[l];
    for (; i < words; ++i) sum += load_u32(p + i * 4);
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
