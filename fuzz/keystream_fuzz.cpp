// The keystream's acceptance window: sequences of search and consume_key_value on keys drawn
// around the stream's head. A second generator with the same seed lays out the stream, so the
// head's position can be followed: it only ever moves forward, by at most the window on a
// search and by at most one on a consume, and at most 256 passed-over keys are remembered.
//
// Input: a u32 seed, then operations of two bytes each: the first picks the key (mod 4: 0 the
// key `b` places past the head, 1 the key `b` places behind it, 2 a key that is not a stream
// value near the head, 3 the head itself), the second is `b`; bit 2 of the first byte skips
// consume_key_value after a successful search.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.hpp"
#include "korvane/protocol/crypto/isaac.hpp"

namespace {

using korvane::protocol::crypto::Isaac;
using korvane::protocol::crypto::SkippedKeys;

// The stream laid out by a second generator: value i is the head after i moves.
class Stream {
  public:
    explicit Stream(std::uint32_t seed) : generator_(seed) {
        values_.push_back(generator_.current_key());
    }

    std::uint32_t at(std::size_t i) {
        while (values_.size() <= i) values_.push_back(generator_.consume_key());
        return values_[i];
    }

    // The first position from `from` to `from + limit` whose value is `key`, or -1.
    long find(std::size_t from, std::size_t limit, std::uint32_t key) {
        for (std::size_t i = from; i <= from + limit; ++i) {
            if (at(i) == key) return static_cast<long>(i);
        }
        return -1;
    }

  private:
    Isaac generator_;
    std::vector<std::uint32_t> values_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fuzz::FuzzInput in(korvane::ByteView(data, size));
    const std::uint32_t seed = in.u32();
    Isaac isaac(seed);
    Stream stream(seed);
    std::size_t head = 0;  // position of isaac.current_key() in the stream
    KORVANE_FUZZ_REQUIRE(isaac.current_key() == stream.at(0));

    while (!in.empty()) {
        const std::uint8_t pick = in.u8();
        const std::uint8_t b = in.u8();
        std::uint32_t key = 0;
        switch (pick % 4) {
            case 0: key = stream.at(head + b); break;
            case 1: key = stream.at(head >= b ? head - b : 0); break;
            case 2: key = stream.at(head + 300 + b) ^ 0x5A5A5A5Au; break;
            default: key = isaac.current_key(); break;
        }

        const std::size_t window = SkippedKeys::kCapacity - isaac.skipped_keys().size();
        const bool found = isaac.search(key);
        const long after_search = stream.find(head, window, isaac.current_key());
        KORVANE_FUZZ_REQUIRE(after_search >= 0);
        head = static_cast<std::size_t>(after_search);
        KORVANE_FUZZ_REQUIRE(isaac.skipped_keys().size() <= SkippedKeys::kCapacity);
        if (found) {
            KORVANE_FUZZ_REQUIRE(key == isaac.current_key() || isaac.skipped_keys().contains(key));
        }
        if (!found || (pick & 4)) continue;

        const bool at_head = key == isaac.current_key();
        isaac.consume_key_value(key);
        if (at_head) {
            KORVANE_FUZZ_REQUIRE(isaac.current_key() == stream.at(head + 1));
            ++head;
        } else {
            KORVANE_FUZZ_REQUIRE(isaac.current_key() == stream.at(head));
            KORVANE_FUZZ_REQUIRE(!isaac.skipped_keys().contains(key));
        }
    }
    return 0;
}
