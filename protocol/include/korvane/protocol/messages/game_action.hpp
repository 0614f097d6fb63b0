#pragma once
// The game action envelope: one header word, then an action opcode and the action body.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/envelope.hpp"

namespace korvane::protocol {

namespace game_action {
// Every kind of game action, in opcode-table order; the raw form last.
using Action = std::variant<RawAlternative>;
}  // namespace game_action

// A game action as carried by the game message with opcode 0xF7B1.
struct GameActionMessage {
    std::uint32_t header = 0;
    game_action::Action action{};

    // Writes the header word, the action opcode and the action body.
    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
