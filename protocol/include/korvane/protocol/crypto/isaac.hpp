#pragma once
// The ISAAC keystream that masks packet checksums, with an acceptance window that lets the
// receiving side take keys slightly out of order.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane::protocol::crypto {

// Keys that `Isaac::search` passed over and no packet has used yet; never more than 256.
class SkippedKeys {
public:
    static constexpr std::size_t kCapacity = 256;

    // True when `key` is held.
    bool contains(std::uint32_t key) const noexcept;
    // Adds `key` unless it is already held; a full set ignores the call.
    void insert(std::uint32_t key) noexcept;
    // Removes `key`; nothing happens when it is not held.
    void erase(std::uint32_t key) noexcept;
    // Number of keys held.
    std::size_t size() const noexcept { return size_; }

private:
    std::array<std::uint32_t, kCapacity> keys_{};
    std::size_t size_ = 0;
};

// The published 32-bit ISAAC generator seeded from one 32-bit number. Outputs come from the
// results array from slot 255 down; `current_key` is the key the peer is expected to use next.
class Isaac {
public:
    // Reference initialisation (all-zero seed array), then a, b, c set to `seed`, one refill,
    // and `current_key` drawn as the first output. With seed 0 the stream equals the reference's.
    explicit Isaac(std::uint32_t seed);

    // The next output of the stream (refills after slot 0 has been taken).
    std::uint32_t next() noexcept;

    // The key at the head of the stream.
    std::uint32_t current_key() const noexcept { return current_key_; }

    // Moves the head on by one and returns the new `current_key`.
    std::uint32_t consume_key() noexcept;

    // True when the peer may use `key` now: it is the head, a skipped key, or occurs within the
    // window of 256 minus the skipped keys held; keys passed over on the way are remembered.
    bool search(std::uint32_t key) noexcept;

    // Marks `key` as used after a successful `search`: the head moves on, or the skipped key is
    // forgotten.
    void consume_key_value(std::uint32_t key) noexcept;

    // Keys passed over by `search` and not used yet.
    const SkippedKeys& skipped_keys() const noexcept { return skipped_; }

private:
    void refill() noexcept;

    std::array<std::uint32_t, 256> memory_{};
    std::array<std::uint32_t, 256> results_{};
    std::uint32_t a_ = 0;
    std::uint32_t b_ = 0;
    std::uint32_t c_ = 0;
    std::size_t index_ = 255;
    std::uint32_t current_key_ = 0;
    SkippedKeys skipped_;
};

}  // namespace korvane::protocol::crypto
