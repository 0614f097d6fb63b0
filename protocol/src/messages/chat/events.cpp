/*
 * Packs chat events for the client: a tell with its two texts and three values, and a channel
 * broadcast with its value ahead of the texts.
 */
#include "korvane/protocol/messages/chat/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void TellEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text_a);
    write_string16(out, text_b);
    put_u32(out, value_a);
    put_u32(out, value_b);
    put_u32(out, value_c);
    // A tell always ends with a u32 0.
    put_u32(out, 0);
}

void ChannelBroadcastEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_string16(out, text_a);
    write_string16(out, text_b);
}

}  // namespace korvane::protocol
