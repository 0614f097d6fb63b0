/*
 * Packs a game message as only its active alternative, with no header of its own.
 */
#include "korvane/protocol/messages/game_message.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void GameMessage::pack(Bytes& out) const {
    PackGuard guard(out);
    pack_alternative(message, out);
}

}  // namespace korvane::protocol
