#pragma once
// The two codec interfaces: packing appends a value's wire form to a buffer; unpacking reads
// one at a cursor and moves the cursor only on success.

#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// A value with a wire form: `pack` appends it to `out` and never touches bytes already there.
template <class T>
concept Packable = requires(const T& value, Bytes& out) {
    { value.pack(out) } -> std::same_as<void>;
};

// A value that can be read from peer input: `unpack` yields nothing and leaves `pos` unchanged
// when the bytes at `pos` cannot hold one, otherwise advances `pos` past it.
template <class T>
concept Unpackable = requires(ByteView data, std::size_t& pos) {
    { T::unpack(data, pos) } -> std::same_as<std::optional<T>>;
};

// Thrown by a record that refuses to pack (an absent required field, or a value that its count
// or length field cannot hold). The output buffer is left exactly as it was on entry.
class PackError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace korvane::protocol
