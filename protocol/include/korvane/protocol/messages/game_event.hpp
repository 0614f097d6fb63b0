#pragma once
// The game event envelope: two header words, then an event opcode and the event body.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/envelope.hpp"

namespace korvane::protocol {

namespace game_event {
// Every kind of game event, in opcode-table order; the raw form last.
using Event = std::variant<RawAlternative>;
}  // namespace game_event

// A game event as carried by the game message with opcode 0xF7B0.
struct GameEventMessage {
    std::uint32_t header_a = 0;
    std::uint32_t header_b = 0;
    game_event::Event event{};

    // Writes both header words, the event opcode and the event body.
    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
