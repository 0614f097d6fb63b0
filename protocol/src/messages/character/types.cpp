/*
 * Packs the character records: the list of characters, creation requests and replies, deletion,
 * entering the world, and errors. Records that hold strings or lists are guarded, so a refusal
 * partway through leaves the buffer unchanged.
 */
#include "korvane/protocol/messages/character/types.hpp"

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {
void CharacterListEntry::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value_a);
    write_string16(out, text);
    put_u32(out, value_b);
}

void CharacterListData::pack(Bytes& out) const {
    PackGuard guard(out);
    // A u32 0 goes before the entry list and another goes after it, whatever the fields hold.
    put_u32(out, 0);
    write_list(out, entries);
    put_u32(out, 0);
    put_u32(out, value);
    write_string16(out, text);
    put_u32(out, byte_a);
    put_u32(out, byte_b);
}

void CharacterCreateAppearanceData::pack(Bytes& out) const {
    // Only fixed-width writes happen here, so no guard is declared.
    for (const auto v : values) put_u32(out, v);
    for (const auto v : wide_values) put_u64(out, v);
}

void CharacterCreateRequestData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text_a);
    for (const auto v : values_a) put_u32(out, v);
    appearance.pack(out);
    for (const auto v : values_b) put_u32(out, v);
    // The list is written as a u32 count followed by each u32 value.
    put_u32(out, checked_count<std::uint32_t>(list.size(), "character create list"));
    for (const auto v : list) put_u32(out, v);
    write_string16(out, text_b);
    put_u32(out, value);
    put_u32(out, byte_a);
    put_u32(out, byte_b);
}

void CharacterCreateResponseData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, result);
    // A result other than kOk ends the record after the result word.
    if (result != kOk) return;
    // For kOk, each of guid, name and trailing value must be present; if name is absent, the
    // result and guid bytes already written are trimmed away by the guard.
    required(guid, "ok character create response requires guid").pack(out);
    write_string16(out, required(name, "ok character create response requires name"));
    put_u32(out, required(trailing_value, "ok character create response requires trailing value"));
}

void CharacterDeleteRequestData::pack(Bytes& out) const {
    PackGuard guard(out);
    write_string16(out, text);
    put_u32(out, value);
}

void CharacterEnterWorldData::pack(Bytes& out) const {
    PackGuard guard(out);
    put_u32(out, value);
    write_string16(out, text);
}

void CharacterEnterWorldRequestData::pack(Bytes& out) const {
    object_id.pack(out);
}

void CharacterErrorData::pack(Bytes& out) const {
    put_u32(out, code);
}

}  // namespace korvane::protocol
