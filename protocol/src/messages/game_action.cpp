/*
 * Packs a game action as its u32 header followed by the packed active alternative of action.
 */
#include "korvane/protocol/messages/game_action.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void GameActionMessage::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, header);
    pack_alternative(action, out);
}

}  // namespace korvane::protocol
