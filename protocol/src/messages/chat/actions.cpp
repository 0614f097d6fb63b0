/*
 * Packs the chat requests a client sends: the talk text, a tell's two texts, and a channel
 * message's u32 followed by its text.
 */
#include "korvane/protocol/messages/chat/actions.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void TalkActionData::pack(Bytes& out) const {
    write_string16(out, text);
}

void TellActionData::pack(Bytes& out) const {
    write_string16(out, text_a);
    write_string16(out, text_b);
}

void ChatChannelActionData::pack(Bytes& out) const {
    put_u32(out, value);
    write_string16(out, text);
}

}  // namespace korvane::protocol
