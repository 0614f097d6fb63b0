/*
 * Packs a game event as header_a, then header_b, both u32, followed by the active alternative of
 * event.
 */
#include "korvane/protocol/messages/game_event.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void GameEventMessage::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, header_a);
    put_u32(out, header_b);
    pack_alternative(event, out);
}

}  // namespace korvane::protocol
