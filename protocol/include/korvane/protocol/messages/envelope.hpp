#pragma once
// Building blocks of the three message envelopes. Each alternative of an envelope is a small
// type that knows its opcode, so an envelope's alternative list reads like its opcode table:
//
//   using CharacterList = With<0xF658, CharacterListData>;   // opcode, then the body record
//   using LogOffRequest = Bodiless<0xF653>;                  // opcode alone
//
// Packing an envelope writes the opcode of the held alternative, then its body.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"

namespace korvane::protocol {

// An alternative with opcode `Opcode` whose body is `Record`, written by `Record::pack`.
template <std::uint32_t Opcode, class Record>
struct With {
    static constexpr std::uint32_t opcode = Opcode;
    Record body{};

    void pack_body(Bytes& out) const { body.pack(out); }
};

// An alternative with opcode `Opcode` and no body.
template <std::uint32_t Opcode>
struct Bodiless {
    static constexpr std::uint32_t opcode = Opcode;

    void pack_body(Bytes&) const {}
};

// The raw alternative: a stored opcode and bytes already in wire form, written verbatim.
struct RawAlternative {
    std::uint32_t opcode = 0;
    Bytes bytes{};

    void pack_body(Bytes& out) const { put_bytes(out, bytes); }
};

// Writes the held alternative's opcode (u32), then its body.
template <class... Alternatives>
void pack_alternative(const std::variant<Alternatives...>& alternative, Bytes& out) {
    std::visit(
        [&out](const auto& held) {
            put_u32(out, held.opcode);
            held.pack_body(out);
        },
        alternative);
}

}  // namespace korvane::protocol
