/*
 * Serializes positions and the update messages that wrap them. In PositionPack, the flags word is
 * written first and decides which optional parts follow it. Each update message writes its own
 * leading fields and then embeds a PositionPack.
 */
#include "korvane/protocol/messages/movement/position.hpp"

#include "korvane/protocol/messages/utils.hpp"
#include "runs.hpp"

namespace korvane::protocol {

void PositionPack::pack(Bytes& out) const {
    using namespace position_flags;
    put_u32(out, flags);
    put_u32(out, position.cell_id);
    put_f32(out, position.origin.x);
    put_f32(out, position.origin.y);
    put_f32(out, position.origin.z);
    // Each rotation component is written unless its NO_ flag is set, so a set bit drops a field.
    // For example, flags with NO_R1 and NO_R2 set write r0 and then r3.
    if (!(flags & NO_R0)) put_f32(out, position.rotation.r0);
    if (!(flags & NO_R1)) put_f32(out, position.rotation.r1);
    if (!(flags & NO_R2)) put_f32(out, position.rotation.r2);
    if (!(flags & NO_R3)) put_f32(out, position.rotation.r3);
    // A set flag writes its field even when the optional is empty, as zeros, so the bytes always
    // match the flags already written.
    if (flags & HAS_VECTOR) put_f32s(out, vector.value_or(std::array<float, 3>{}));
    if (flags & HAS_VALUE) put_u32(out, value_a.value_or(0));
    put_u16s(out, counters);
}

void UpdatePositionData::pack(Bytes& out) const {
    object_id.pack(out);
    position.pack(out);
}

void PrivateUpdatePositionData::pack(Bytes& out) const {
    put_u8(out, byte_a);
    put_u32(out, value_a);
    position.pack(out);
}

void PublicUpdatePositionData::pack(Bytes& out) const {
    put_u8(out, byte_a);
    put_u32(out, value_a);
    put_u32(out, value_b);
    position.pack(out);
}

void ServerAutonomousPositionData::pack(Bytes& out) const {
    put_u32(out, value_a);
    position.pack(out);
    put_u16s(out, shorts);
    put_u32(out, value_b);
    pad_to_4(out);
}

}  // namespace korvane::protocol
