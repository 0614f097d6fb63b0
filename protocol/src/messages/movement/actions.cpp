#include "korvane/protocol/messages/movement/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void JumpActionData::pack(Bytes& out) const {
    for (const float v : words) put_f32(out, v);
    for (const auto v : shorts) put_u16(out, v);
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void MoveToStateActionData::pack(Bytes& out) const {
    PackGuard guard(out);
    motion.pack(out);
    position.pack(out);
    for (const auto v : shorts) put_u16(out, v);
    put_u8(out, byte_a);
    pad_to_4(out);
}

void AutonomousPositionActionData::pack(Bytes& out) const {
    position.pack(out);
    for (const auto v : shorts) put_u16(out, v);
    put_u8(out, byte_a);
    pad_to_4(out);
}

}  // namespace korvane::protocol
