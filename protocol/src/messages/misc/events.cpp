/*
 * Serializes miscellaneous events. The text and use-done events write a single field each. The
 * error-with-string and confirmation-request events write their u32s before the text, and
 * confirmation-done writes two u32s.
 */
#include "korvane/protocol/messages/misc/events.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {

void TextEventData::pack(Bytes& out) const { write_string16(out, text); }

void UseDoneEventData::pack(Bytes& out) const { put_u32(out, value); }

void GameErrorWithStringEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_string16(out, text);
}

void CharacterConfirmationRequestEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value_a);
    put_u32(out, value_b);
    write_string16(out, text);
}

void CharacterConfirmationDoneEventData::pack(Bytes& out) const {
    put_u32(out, value_a);
    put_u32(out, value_b);
}

}  // namespace korvane::protocol
