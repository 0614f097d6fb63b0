/*
 * Serializes movement actions from fixed fields and the array runs in runs.hpp. Move-to-state
 * writes the motion, the position, its shorts and one byte, then pad_to_4. The autonomous position
 * action has the same layout without the motion.
 */
#include "korvane/protocol/messages/movement/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"
#include "runs.hpp"

namespace korvane::protocol {

void JumpActionData::pack(Bytes& out) const {
    put_f32s(out, words);
    put_u16s(out, shorts);
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void MoveToStateActionData::pack(Bytes& out) const {
    PackGuard guard(out);
    motion.pack(out);
    position.pack(out);
    put_u16s(out, shorts);
    put_u8(out, byte_a);
    pad_to_4(out);
}

void AutonomousPositionActionData::pack(Bytes& out) const {
    position.pack(out);
    put_u16s(out, shorts);
    put_u8(out, byte_a);
    pad_to_4(out);
}

}  // namespace korvane::protocol
