/*
 * Serializes a teleport as one u16 followed by pad_to_4.
 */
#include "korvane/protocol/messages/movement/teleport.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void PlayerTeleportData::pack(Bytes& out) const {
    put_u16(out, short_a);
    pad_to_4(out);
}

}  // namespace korvane::protocol
