// Wire forms of the top-level game message: the opcode of every alternative, the bodiless and
// raw forms, the bodies defined beside it, and the private and public update forms.
#include "korvane/protocol/messages/game_message.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "korvane/common/hex.hpp"
#include "korvane/protocol/traits.hpp"

namespace korvane::protocol {
namespace {

namespace gm = game_message;

// Hex digit pairs; spaces only group the fields for the reader.
Bytes hex(std::string_view text) {
    // The spaces are removed so that from_hex sees only the digit pairs.
    std::string digits;
    for (const char c : text) {
        if (c != ' ') digits.push_back(c);
    }
    // An expected string that cannot be decoded is a mistake in the test, so value() is taken
    // without any check.
    return from_hex(digits).value();
}

// The bytes of `prefix` (hex) followed by the ASCII bytes of `text`.
Bytes hex_then_ascii(std::string_view prefix, std::string_view text) {
    // The ASCII bytes are appended as they are, with no length word or padding, so the caller's
    // hex prefix must already include the opcode and the length word.
    Bytes bytes = hex(prefix);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Packing starts with an empty buffer, so the opcode sits at offset 0 and every padding position
// in the expected bytes counts from there.
Bytes packed(const GameMessage& message) {
    Bytes out;
    message.pack(out);
    return out;
}

struct Case {
    const char* name;
    GameMessage message;
    Bytes expected;
};

// Both sides are converted to hex_list form, so a failure prints readable hex together with the
// name of the case.
void expect_cases(std::initializer_list<Case> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(hex_list(packed(c.message)), hex_list(c.expected)) << c.name;
}

// On the wire this id is written as 01000050, little-endian.
constexpr common::Guid kObject{0x50000001};
// The stored opcode of the raw alternative, and the last entry in kOpcodes.
constexpr std::uint32_t kRawOpcode = 0x12345678;

// Gives a default-built alternative the fields without which it would refuse to pack, and
// points nested envelopes at their raw form so that their own alternatives do not matter.
template <class Alternative>
void fill_required(Alternative& alternative) {
    // Branches are chosen by type at compile time; an alternative that matches none of them is
    // left default-built.
    if constexpr (std::is_same_v<Alternative, RawAlternative>) {
        alternative.opcode = kRawOpcode;
    } else if constexpr (std::is_same_v<Alternative, gm::GameAction>) {
        // A default raw alternative is placed inside each nested envelope, so its own alternatives
        // cannot refuse; the outer opcode is still written first.
        alternative.body.action = RawAlternative{};
    } else if constexpr (std::is_same_v<Alternative, gm::GameEvent>) {
        alternative.body.event = RawAlternative{};
    } else if constexpr (requires { alternative.body.object_id.reset(); }) {
        alternative.body.object_id = kObject;
    }
}

template <std::size_t... I>
std::array<GameMessage, sizeof...(I)> every_alternative(std::index_sequence<I...>) {
    // The index comes in as an integral_constant, so decltype(index)::value is a compile-time
    // constant that in_place_index can take.
    auto build = [](auto index) {
        gm::Message message{std::in_place_index<decltype(index)::value>};
        // visit gives fill_required the concrete alternative type, which its if constexpr branches
        // need in order to pick a branch.
        std::visit([](auto& alternative) { fill_required(alternative); }, message);
        return GameMessage{message};
    };
    return {build(std::integral_constant<std::size_t, I>{})...};
}

TEST(GameMessage, EveryAlternativeWritesItsOpcodeFirst) {
    // Index i is the opcode of alternative i. Indices 4 and 5 share 0xF655, which is the delete
    // request with a body and the one without; only 5 is listed in kBodiless.
    constexpr std::uint32_t kOpcodes[] = {
        0x0000, 0xF658, 0xF656, 0xF643, 0xF655, 0xF655, 0xF7D9, 0xF7C8, 0xF657,
        0xF7DF,  // 0-9
        0xF7E1, 0xF7E0, 0x019E, 0xF7DE, 0xF7E5, 0xF7E6, 0xF659, 0xF7DC, 0xF653,
        0xF7B1,  // 10-19
        0xF7B0, 0x02E3, 0x02E4, 0x02DD, 0x02DE, 0x02DF, 0x02E0, 0x02E7, 0x02E8,
        0x02E9,  // 20-29
        0x02BB, 0x02BC, 0x01E0, 0x01E2, 0xF745, 0xF746, 0xF7DB, 0xF747, 0xF625,
        0xF6EA,  // 30-39
        0xF748, 0x02DB, 0x02DC, 0xF74E, 0xF74C, 0xF751, 0xF753, 0x02CD, 0x02CE,
        0x02CF,  // 40-49
        0x02D0, 0x02D1, 0x02D2, 0x02D3, 0x02D4, 0x02D5, 0x02D6, 0x02D7, 0x02D8,
        0x02D9,                                                                      // 50-59
        0x02DA, 0xF749, 0xF74A, 0x0024, 0x0197, 0xF74B, 0xF750, 0xF755, kRawOpcode,  // 60-68
    };
    // Alternatives whose packed form is the 4-byte opcode alone, with no body after it.
    constexpr std::size_t kBodiless[] = {0, 5, 9, 14, 18};
    static_assert(std::variant_size_v<gm::Message> == std::size(kOpcodes));

    // The static_assert above makes this length equal to the number of alternatives in the
    // variant.
    const auto messages = every_alternative(std::make_index_sequence<std::size(kOpcodes)>{});
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const Bytes out = packed(messages[i]);
        // Ends the test before load_u32 reads from a buffer holding fewer than 4 bytes.
        ASSERT_GE(out.size(), 4u) << "alternative " << i;
        EXPECT_EQ(load_u32(out.data()), kOpcodes[i]) << "alternative " << i;
    }
    // Each bodiless alternative is packed again, and the result must be exactly its opcode.
    for (const auto i : kBodiless) EXPECT_EQ(packed(messages[i]).size(), 4u) << "alternative " << i;
}

TEST(GameMessage, BodilessRawAndOptionalBodies) {
    const std::string_view boot_text =
        " because the password entered for this account was not correct";  // 62 bytes
    // Delete with a body: opcode 4 + length 2 + "abcde" 5 = 11, so one pad byte brings it to 12
    // before the u32. Boot notice: 4 + 2 + 62 = 68, a multiple of 4, so no pad bytes follow the
    // text.
    expect_cases({
        {"the zero alternative", {gm::Null{}}, hex("00000000")},
        {"delete without a body", {gm::CharacterDeleteNoBody{}}, hex("55F60000")},
        {"delete with its body, padded after the text",
         {gm::CharacterDeleteRequest{.body = {.text = "abcde", .value = 9}}},
         hex("55F60000 0500 6162636465 00 09000000")},
        {"boot notice without text", {gm::BootAccount{}}, hex("DCF70000")},
        {"boot notice whose text ends aligned at 68 bytes",
         {gm::BootAccount{.body = {.text = std::string(boot_text)}}},
         hex_then_ascii("DCF70000 3E00", boot_text)},
        {"raw",
         {RawAlternative{.opcode = 0x12345678, .bytes = {0xAA, 0xBB}}},
         hex("78563412 AABB")},
        {"action envelope after its opcode",
         {gm::GameAction{
             .body = {.header = 7, .action = RawAlternative{.opcode = 0x1234, .bytes = {0x01}}}}},
         hex("B1F70000 07000000 34120000 01")},
        {"event envelope after its opcode",
         {gm::GameEvent{
             .body = {.header_a = 1, .header_b = 2, .event = RawAlternative{.opcode = 0x13}}}},
         hex("B0F70000 01000000 02000000 13000000")},
    });
}

TEST(GameMessage, InlineBodies) {
    // ServerMessage: 4 + 2 + "Hi" 2 = 8, aligned, so the u32 comes right after. PlayerKilled: 4 +
    // 2 + 3 = 9, so three pad bytes reach 12. SetStackSize puts a single byte after the opcode and
    // then writes its u32s at offsets 5, 9 and 13, with no alignment.
    expect_cases({
        {"server message",
         {gm::ServerMessage{.body = {.text = "Hi", .value = 3}}},
         hex("E0F70000 0200 4869 03000000")},
        {"player killed",
         {gm::PlayerKilled{.body = {.text = "abc", .value_a = 0x50000001, .value_b = 0x50000002}}},
         hex("9E010000 0300 616263 000000 01000050 02000050")},
        {"character error", {gm::CharacterError{.body = {.code = 0x1F}}}, hex("59F60000 1F000000")},
        {"speech",
         {gm::HearSpeech{.body = {.text_a = "Hi", .text_b = "Bob", .value_a = 1, .value_b = 2}}},
         hex("BB020000 0200 4869 0300 426F62 000000 01000000 02000000")},
        {"ranged speech, empty first text",
         {gm::HearRangedSpeech{
             .body = {.text_a = "", .text_b = "x", .value_a = 1, .value_b = 2.5F, .value_c = 3}}},
         hex("BC020000 0000 0000 0100 78 00 01000000 00002040 03000000")},
        {"emote",
         {gm::EmoteText{.body = {.value = 0x50000001, .text_a = "ab", .text_b = "c"}}},
         hex("E0010000 01000050 0200 6162 0100 63 00")},
        {"object id body",
         {gm::PlayerCreate{.body = {.object_id = kObject}}},
         hex("46F70000 01000050")},
        {"parent event",
         {gm::ParentEvent{.body = {.value_a = 0x50000001,
                                   .value_b = 0x50000002,
                                   .value_c = 3,
                                   .value_d = 4,
                                   .short_a = 0x0102,
                                   .short_b = 0x0304}}},
         hex("49F70000 01000050 02000050 03000000 04000000 0201 0403")},
        {"pickup widens its byte",
         {gm::PickupEvent{.body = {.object_id = kObject, .byte_value = 0xFF}}},
         hex("4AF70000 01000050 FF000000")},
        {"stack size leads with one byte and stays unpadded",
         {gm::SetStackSize{
             .body = {.leading_byte = 0x0C, .value_a = 0x50000001, .value_b = 5, .value_c = 6}}},
         hex("97010000 0C 01000050 05000000 06000000")},
        {"state",
         {gm::SetState{
             .body = {.value_a = 0x50000001, .value_b = 0x12345678, .short_a = 1, .short_b = 2}}},
         hex("4BF70000 01000050 78563412 0100 0200")},
        {"effect",
         {gm::PlayEffect{.body = {.value_a = 0x50000001, .value_b = 0x0E, .value_c = 1.0F}}},
         hex("50F70000 01000050 0E000000 0000803F")},
    });
}

TEST(GameMessage, AttributeSkillAndVitalUpdates) {
    // Each update writes its leading byte right after the opcode, so the fields that follow start
    // at offset 5 and are not aligned.
    const UpdateAttribute attribute{
        .leading_byte = 1, .key = 2, .value_a = 0x0A, .value_b = 0x0B, .value_c = 0x0C};
    // The original attribute has no object id, which is enough for the private form; this copy
    // gets one for the public form.
    UpdateAttribute public_attribute = attribute;
    public_attribute.object_id = kObject;
    // The same skill record, with its object id set, feeds both forms: the private form leaves the
    // id out even when it is present.
    const UpdateSkill skill{.leading_byte = 2,
                            .object_id = kObject,
                            .key = 6,
                            .short_a = 0x0102,
                            .short_b = 0x0304,
                            .value_a = 0x0A,
                            .value_b = 0x0B,
                            .value_c = 0x0C,
                            .value_d = 0x0D,
                            .wide_value = 2.0};
    const UpdateSkillLevel skill_level{.leading_byte = 3, .key = 0x10, .value = 0x123};
    UpdateSkillLevel public_skill_level = skill_level;
    // A second id, so the public bytes 02000050 show that the body's own id is written rather than
    // kObject.
    public_skill_level.object_id = common::Guid{0x50000002};
    const UpdateVital vital{.leading_byte = 4,
                            .object_id = kObject,
                            .key = 2,
                            .value_a = 1,
                            .value_b = 2,
                            .value_c = 3,
                            .value_d = 4};
    // Private vital current: byte 1 + key 4 + value 4 = 13 bytes after the opcode, and no padding
    // brings it to 16.
    expect_cases({
        {"private attribute",
         {gm::PrivateUpdateAttribute{.body = attribute}},
         hex("E3020000 01 02000000 0A000000 0B000000 0C000000")},
        {"public attribute",
         {gm::PublicUpdateAttribute{.body = public_attribute}},
         hex("E4020000 01 01000050 02000000 0A000000 0B000000 0C000000")},
        {"private skill leaves out its object id",
         {gm::PrivateUpdateSkill{.body = skill}},
         hex("DD020000 02 06000000 0201 0403 0A000000 0B000000 0C000000 0D000000 "
             "0000000000000040")},
        {"public skill",
         {gm::PublicUpdateSkill{.body = skill}},
         hex("DE020000 02 01000050 06000000 0201 0403 0A000000 0B000000 0C000000 0D000000 "
             "0000000000000040")},
        {"private skill level",
         {gm::PrivateUpdateSkillLevel{.body = skill_level}},
         hex("DF020000 03 10000000 23010000")},
        {"public skill level",
         {gm::PublicUpdateSkillLevel{.body = public_skill_level}},
         hex("E0020000 03 02000050 10000000 23010000")},
        {"private vital leaves out its object id",
         {gm::PrivateUpdateVital{.body = vital}},
         hex("E7020000 04 02000000 01000000 02000000 03000000 04000000")},
        {"public vital",
         {gm::PublicUpdateVital{.body = vital}},
         hex("E8020000 04 01000050 02000000 01000000 02000000 03000000 04000000")},
        {"private vital current, 13 bytes unpadded",
         {gm::PrivateUpdateVitalCurrent{.body = {.leading_byte = 0, .key = 2, .value = 1}}},
         hex("E9020000 00 02000000 01000000")},
    });
}

TEST(GameMessage, PropertyUpdates) {
    // The int -2 is written as FEFFFFFF and the int64 -2 as eight bytes of the same kind; true is
    // written as a full u32 01000000. Private string: 4 + 1 + 4 = 9, pad to 12, length to 14,
    // "abc" to 17, pad to 20. Public string: 4 + 1 + 4 + 4 = 13, pad to 16, empty length to 18,
    // pad to 20.
    expect_cases({
        {"private int leaves out its object id",
         {gm::PrivateUpdatePropertyInt{
             .body = {.leading_byte = 5, .object_id = kObject, .key = 0x19, .value = -2}}},
         hex("CD020000 05 19000000 FEFFFFFF")},
        {"public int",
         {gm::PublicUpdatePropertyInt{
             .body = {.leading_byte = 5, .object_id = kObject, .key = 0x19, .value = -2}}},
         hex("CE020000 05 01000050 19000000 FEFFFFFF")},
        {"public int64",
         {gm::PublicUpdatePropertyInt64{
             .body = {.leading_byte = 6, .object_id = kObject, .key = 4, .value = -2}}},
         hex("D0020000 06 01000050 04000000 FEFFFFFFFFFFFFFF")},
        {"private float",
         {gm::PrivateUpdatePropertyFloat{.body = {.leading_byte = 7, .key = 3, .value = 1.5}}},
         hex("D3020000 07 03000000 000000000000F83F")},
        {"public bool",
         {gm::PublicUpdatePropertyBool{.body = {.leading_byte = 8,
                                                .object_id = common::Guid{0x50000003},
                                                .key = 0x0C,
                                                .value = true}}},
         hex("D2020000 08 03000050 0C000000 01000000")},
        {"private data id",
         {gm::PrivateUpdatePropertyDataId{
             .body = {.leading_byte = 9, .key = 0x25, .value = 0x06001234}}},
         hex("D7020000 09 25000000 34120006")},
        {"public instance id",
         {gm::PublicUpdatePropertyInstanceId{
             .body = {.leading_byte = 0x0A, .object_id = kObject, .key = 2, .value = 0x50000004}}},
         hex("DA020000 0A 01000050 02000000 04000050")},
        {"private string: first id, pad, text, pad",
         {gm::PrivateUpdatePropertyString{
             .body = {.leading_byte = 0x0B, .first_id = 0x11, .second_id = 0x22, .text = "abc"}}},
         hex("D5020000 0B 11000000 000000 0300 616263 000000")},
        {"public string with empty text: both ids, pad, empty text, pad",
         {gm::PublicUpdatePropertyString{
             .body = {.leading_byte = 0x0B, .first_id = 0x11, .second_id = 0x22}}},
         hex("D6020000 0B 11000000 22000000 000000 0000 0000")},
    });
}

// Each public update form, left without an object id, has to throw PackError with its own message
// and leave the buffer unchanged.
TEST(GameMessage, PublicUpdateWithoutObjectIdIsRefusedWithoutWriting) {
    const struct {
        GameMessage message;
        const char* refusal;
    } cases[] = {
        {{gm::PublicUpdateAttribute{}}, "public UpdateAttribute requires an object id"},
        {{gm::PublicUpdateSkill{}}, "public UpdateSkill requires an object id"},
        {{gm::PublicUpdateSkillLevel{}}, "public UpdateSkillLevel requires an object id"},
        {{gm::PublicUpdateVital{}}, "public UpdateVital requires an object id"},
    };
    for (const auto& c : cases) {
        // The buffer is not empty, so the check below confirms that anything written before the
        // refusal, such as the opcode, is removed again.
        Bytes out = {0xEE, 0xEE, 0xEE};
        try {
            c.message.pack(out);
            // ADD_FAILURE lets the test go on, so the buffer check below still runs for this case
            // and the loop moves on to the rest.
            ADD_FAILURE() << "packed without refusing: " << c.refusal;
        } catch (const PackError& e) {
            // The message text must match exactly, so each form's refusal can be told apart from
            // the others.
            EXPECT_STREQ(e.what(), c.refusal);
        }
        EXPECT_EQ(out, (Bytes{0xEE, 0xEE, 0xEE})) << c.refusal;
    }
}

}  // namespace
}  // namespace korvane::protocol
