/*
 * Serializes chat payloads. Each pack appends its fields to out in call order, and that order is
 * the wire order. Texts go through write_string16 and integers go out as u32, except the ranged
 * speech's value_b, which is an f32. Every pack runs under a PackGuard.
 */
#include "korvane/protocol/messages/chat/types.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void ServerMessageData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    put_u32(out, value);
}

void HearSpeechData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text_a);
    write_string16(out, text_b);
    put_u32(out, value_a);
    put_u32(out, value_b);
}

void HearRangedSpeechData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text_a);
    write_string16(out, text_b);
    put_u32(out, value_a);
    put_f32(out, value_b);
    put_u32(out, value_c);
}

void EmoteTextData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_string16(out, text_a);
    write_string16(out, text_b);
}

}  // namespace korvane::protocol
