/*
 * Serializes the player-killed payload as its text followed by two u32 values.
 */
#include "korvane/protocol/messages/combat/types.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void PlayerKilledData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    put_u32(out, value_a);
    put_u32(out, value_b);
}

}  // namespace korvane::protocol
