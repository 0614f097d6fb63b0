/*
 * Generates a stream of 32-bit keys: the constructor fills a 256-word memory with mixing passes
 * and seeds the state words, refill turns memory into 256 results at a time, and next hands them
 * out from index 255 down to 0, refilling after index 0. search looks ahead for a key that arrives
 * out of order and parks the keys it passes in a SkippedKeys set; consume_key_value then retires a
 * found key, either by moving past the current key or by erasing it from the set.
 */
#include "korvane/protocol/crypto/isaac.hpp"

#include <algorithm>

namespace korvane::protocol::crypto {
namespace {

constexpr std::uint32_t kGoldenRatio = 0x9e3779b9;

// The reference initialiser's mixing step over its eight words.
void mix(std::array<std::uint32_t, 8>& w) noexcept {
    auto& [a, b, c, d, e, f, g, h] = w;
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}

// One mixing pass of the initialiser: adds `source` into the words, mixes, stores into memory.
void mixing_pass(std::array<std::uint32_t, 8>& w, const std::array<std::uint32_t, 256>& source,
                 std::array<std::uint32_t, 256>& memory) noexcept {
    // Source and memory may be the same array, because each 8-word block is read before it is
    // overwritten.
    for (std::size_t i = 0; i < 256; i += 8) {
        for (std::size_t k = 0; k < 8; ++k) w[k] += source[i + k];
        mix(w);
        for (std::size_t k = 0; k < 8; ++k) memory[i + k] = w[k];
    }
}

}  // namespace

bool SkippedKeys::contains(std::uint32_t key) const noexcept {
    return std::find(keys_.begin(), keys_.begin() + size_, key) != keys_.begin() + size_;
}

void SkippedKeys::insert(std::uint32_t key) noexcept {
    // A full set, or a key already present, leaves the set unchanged.
    if (size_ < kCapacity && !contains(key)) keys_[size_++] = key;
}

void SkippedKeys::erase(std::uint32_t key) noexcept {
    const auto end = keys_.begin() + size_;
    const auto it = std::find(keys_.begin(), end, key);
    if (it == end) return;
    *it = keys_[--size_];
}

Isaac::Isaac(std::uint32_t seed) {
    std::array<std::uint32_t, 8> w;
    w.fill(kGoldenRatio);
    for (int i = 0; i < 4; ++i) mix(w);
    mixing_pass(w, results_, memory_);  // results_ is the all-zero seed array here
    mixing_pass(w, memory_, memory_);
    a_ = b_ = c_ = seed;
    refill();
    index_ = 255;
    current_key_ = next();
}

void Isaac::refill() noexcept {
    c_ += 1;
    b_ += c_;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t x = memory_[i];
        switch (i % 4) {
            case 0: a_ ^= a_ << 13; break;
            case 1: a_ ^= a_ >> 6; break;
            case 2: a_ ^= a_ << 2; break;
            default: a_ ^= a_ >> 16; break;
        }
        a_ += memory_[i ^ 128];
        const std::uint32_t y = memory_[(x >> 2) % 256] + a_ + b_;
        // memory_ changes in place, so later steps of this same pass may read words that have
        // already been rewritten.
        memory_[i] = y;
        b_ = memory_[(y >> 10) % 256] + x;
        results_[i] = b_;
    }
}

std::uint32_t Isaac::next() noexcept {
    const std::uint32_t out = results_[index_];
    if (index_ > 0) {
        --index_;
    } else {
        refill();
        index_ = 255;
    }
    return out;
}

std::uint32_t Isaac::consume_key() noexcept {
    current_key_ = next();
    return current_key_;
}

bool Isaac::search(std::uint32_t key) noexcept {
    if (key == current_key_ || skipped_.contains(key)) return true;
    // The set never holds more than its capacity, so the window is never negative.
    const std::size_t window = SkippedKeys::kCapacity - skipped_.size();
    // Each key that is passed over is parked before the cursor moves on; when no match turns up,
    // the cursor stays moved and the parked keys remain in the set.
    for (std::size_t step = 0; step < window; ++step) {
        skipped_.insert(current_key_);
        current_key_ = next();
        if (current_key_ == key) return true;
    }
    return false;
}

void Isaac::consume_key_value(std::uint32_t key) noexcept {
    // Example: with k0 current, search(k2) parks k0 and k1 and stops at k2; this call then moves
    // past k2, and a later call with k0 erases k0 from the set.
    if (key == current_key_) {
        current_key_ = next();
    } else {
        skipped_.erase(key);
    }
}

}  // namespace korvane::protocol::crypto
