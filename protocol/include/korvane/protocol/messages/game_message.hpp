/*
 * Builds the top-level game message: every kind is an alternative of the Message variant and
 * carries its opcode in its type, and GameMessage::pack writes that opcode followed by the
 * alternative's body. Update records with both a private and a public wire form are wrapped twice,
 * by WithPrivateForm and WithPublicForm. One UpdateAttribute value thus goes out as 0x02E3 through
 * pack_private or as 0x02E4 through pack_public; UpdateVitalCurrent is wrapped only privately.
 * Game actions and game events nest their own envelopes as bodies under 0xF7B1 and 0xF7B0. The
 * alternative index equals the #N beside each alias.
 */
#pragma once
// The top-level game message: an opcode (u32), then the body of the message kind. Packing
// writes nothing else: no length and no padding beyond what the body writes itself. A message
// is packed into its own empty buffer, so its body's alignment counts from the opcode.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/character/types.hpp"
#include "korvane/protocol/messages/chat/service.hpp"
#include "korvane/protocol/messages/chat/types.hpp"
#include "korvane/protocol/messages/combat/types.hpp"
#include "korvane/protocol/messages/effects/types.hpp"
#include "korvane/protocol/messages/envelope.hpp"
#include "korvane/protocol/messages/game_action.hpp"
#include "korvane/protocol/messages/game_event.hpp"
#include "korvane/protocol/messages/inventory/types.hpp"
#include "korvane/protocol/messages/misc/types.hpp"
#include "korvane/protocol/messages/movement/motion.hpp"
#include "korvane/protocol/messages/movement/position.hpp"
#include "korvane/protocol/messages/movement/teleport.hpp"
#include "korvane/protocol/messages/movement/vector.hpp"
#include "korvane/protocol/messages/object/description.hpp"
#include "korvane/protocol/messages/object/types.hpp"
#include "korvane/protocol/messages/player/types.hpp"

namespace korvane::protocol {

// An update alternative whose body is the private form of `Record` (written by
// `Record::pack_private`).
template <std::uint32_t Opcode, class Record>
struct WithPrivateForm {
    // Fixed per instantiation and stored in no object, so a held alternative costs only its body's
    // size. This is the value GameMessage::pack writes ahead of the body, e.g. 0x02E3 for
    // PrivateUpdateAttribute.
    static constexpr std::uint32_t opcode = Opcode;
    // Value-initialized. Record must offer pack_private, but because a class template's member
    // function is instantiated only when used, that requirement applies only once pack_body is
    // called.
    Record body{};

    // Writes no opcode. GameMessage::pack puts the opcode ahead of this call, so calling pack_body
    // directly yields the private body alone, without anything to say which message it belongs to.
    void pack_body(Bytes& out) const { body.pack_private(out); }
};

// An update alternative whose body is the public form of `Record` (written by
// `Record::pack_public`).
template <std::uint32_t Opcode, class Record>
struct WithPublicForm {
    // In every private/public pair of the table, the public opcode is the private one plus one;
    // for example, UpdateSkill goes out as 0x02DD privately and 0x02DE publicly. A private and a
    // public alternative over the same Record are still distinct variant types, because the
    // wrapper templates differ.
    static constexpr std::uint32_t opcode = Opcode;
    // The same Record type as in the private twin, so one value can be moved between the two
    // alternatives and packed either way. Record needs pack_public, checked only when pack_body is
    // used.
    Record body{};

    // Calls pack_public where the private wrapper calls pack_private. Apart from that and the
    // opcode, this wrapper matches WithPrivateForm, so keep the two in step when changing either.
    void pack_body(Bytes& out) const { body.pack_public(out); }
};

namespace game_message {
// Where two record names share one wire form, the first name takes the lower-numbered
// alternative: CharacterEnterWorldRequestData 0xF7D9, CharacterRestoreRequestData 0xF7C8;
// EmoteTextData 0x01E0, SoulEmoteData 0x01E2; ForceObjectDescSendData 0xF6EA,
// InventoryRemoveObjectData 0x0024; UpdatePropertyInt64 0x02CF/0x02D0, UpdatePropertyFloat
// 0x02D3/0x02D4; UpdatePropertyDataId 0x02D7/0x02D8, UpdatePropertyInstanceId 0x02D9/0x02DA;
// PlayEffectData 0xF750, PlaySoundData 0xF755. Bodiless alternatives with no known purpose
// are named after their opcode.
using Null = Bodiless<0x0000>;                                                              // #0
using CharacterList = With<0xF658, CharacterListData>;                                      // #1
using CharacterCreateRequest = With<0xF656, CharacterCreateRequestData>;                    // #2
using CharacterCreateResponse = With<0xF643, CharacterCreateResponseData>;                  // #3
using CharacterDeleteRequest = With<0xF655, CharacterDeleteRequestData>;                    // #4
using CharacterDeleteNoBody = Bodiless<0xF655>;                                             // #5
using CharacterEnterWorldRequest = With<0xF7D9, CharacterEnterWorldRequestData>;            // #6
using CharacterRestoreRequest = With<0xF7C8, CharacterRestoreRequestData>;                  // #7
using CharacterEnterWorld = With<0xF657, CharacterEnterWorldData>;                          // #8
using BodilessF7DF = Bodiless<0xF7DF>;                                                      // #9
using ServerName = With<0xF7E1, ServerNameData>;                                            // #10
using ServerMessage = With<0xF7E0, ServerMessageData>;                                      // #11
using PlayerKilled = With<0x019E, PlayerKilledData>;                                        // #12
using ChatServiceMessage = With<0xF7DE, ChatServiceMessageData>;                            // #13
using BodilessF7E5 = Bodiless<0xF7E5>;                                                      // #14
using ContentCheckResponse = With<0xF7E6, ContentCheckResponseData>;                        // #15
using CharacterError = With<0xF659, CharacterErrorData>;                                    // #16
using BootAccount = With<0xF7DC, BootAccountData>;                                          // #17
using BodilessF653 = Bodiless<0xF653>;                                                      // #18
using GameAction = With<0xF7B1, GameActionMessage>;                                         // #19
using GameEvent = With<0xF7B0, GameEventMessage>;                                           // #20
using PrivateUpdateAttribute = WithPrivateForm<0x02E3, UpdateAttribute>;                    // #21
using PublicUpdateAttribute = WithPublicForm<0x02E4, UpdateAttribute>;                      // #22
using PrivateUpdateSkill = WithPrivateForm<0x02DD, UpdateSkill>;                            // #23
using PublicUpdateSkill = WithPublicForm<0x02DE, UpdateSkill>;                              // #24
using PrivateUpdateSkillLevel = WithPrivateForm<0x02DF, UpdateSkillLevel>;                  // #25
using PublicUpdateSkillLevel = WithPublicForm<0x02E0, UpdateSkillLevel>;                    // #26
using PrivateUpdateVital = WithPrivateForm<0x02E7, UpdateVital>;                            // #27
using PublicUpdateVital = WithPublicForm<0x02E8, UpdateVital>;                              // #28
using PrivateUpdateVitalCurrent = WithPrivateForm<0x02E9, UpdateVitalCurrent>;              // #29
using HearSpeech = With<0x02BB, HearSpeechData>;                                            // #30
using HearRangedSpeech = With<0x02BC, HearRangedSpeechData>;                                // #31
using EmoteText = With<0x01E0, EmoteTextData>;                                              // #32
using SoulEmote = With<0x01E2, SoulEmoteData>;                                              // #33
using ObjectDescriptionF745 = With<0xF745, ObjectDescriptionData>;                          // #34
using PlayerCreate = With<0xF746, PlayerCreateData>;                                        // #35
using ObjectDescriptionF7DB = With<0xF7DB, ObjectDescriptionData>;                          // #36
using ObjectDelete = With<0xF747, ObjectDeleteData>;                                        // #37
using ObjDescEvent = With<0xF625, ObjDescEventData>;                                        // #38
using ForceObjectDescSend = With<0xF6EA, ForceObjectDescSendData>;                          // #39
using UpdatePosition = With<0xF748, UpdatePositionData>;                                    // #40
using PrivateUpdatePosition = With<0x02DB, PrivateUpdatePositionData>;                      // #41
using PublicUpdatePosition = With<0x02DC, PublicUpdatePositionData>;                        // #42
using VectorUpdate = With<0xF74E, VectorUpdateData>;                                        // #43
using MovementEvent = With<0xF74C, MovementEventData>;                                      // #44
using PlayerTeleport = With<0xF751, PlayerTeleportData>;                                    // #45
using ServerAutonomousPosition = With<0xF753, ServerAutonomousPositionData>;                // #46
using PrivateUpdatePropertyInt = WithPrivateForm<0x02CD, UpdatePropertyInt>;                // #47
using PublicUpdatePropertyInt = WithPublicForm<0x02CE, UpdatePropertyInt>;                  // #48
using PrivateUpdatePropertyInt64 = WithPrivateForm<0x02CF, UpdatePropertyInt64>;            // #49
using PublicUpdatePropertyInt64 = WithPublicForm<0x02D0, UpdatePropertyInt64>;              // #50
using PrivateUpdatePropertyBool = WithPrivateForm<0x02D1, UpdatePropertyBool>;              // #51
using PublicUpdatePropertyBool = WithPublicForm<0x02D2, UpdatePropertyBool>;                // #52
using PrivateUpdatePropertyFloat = WithPrivateForm<0x02D3, UpdatePropertyFloat>;            // #53
using PublicUpdatePropertyFloat = WithPublicForm<0x02D4, UpdatePropertyFloat>;              // #54
using PrivateUpdatePropertyString = WithPrivateForm<0x02D5, UpdatePropertyString>;          // #55
using PublicUpdatePropertyString = WithPublicForm<0x02D6, UpdatePropertyString>;            // #56
using PrivateUpdatePropertyDataId = WithPrivateForm<0x02D7, UpdatePropertyDataId>;          // #57
using PublicUpdatePropertyDataId = WithPublicForm<0x02D8, UpdatePropertyDataId>;            // #58
using PrivateUpdatePropertyInstanceId = WithPrivateForm<0x02D9, UpdatePropertyInstanceId>;  // #59
using PublicUpdatePropertyInstanceId = WithPublicForm<0x02DA, UpdatePropertyInstanceId>;    // #60
using ParentEvent = With<0xF749, ParentEventData>;                                          // #61
using PickupEvent = With<0xF74A, PickupEventData>;                                          // #62
using InventoryRemoveObject = With<0x0024, InventoryRemoveObjectData>;                      // #63
using SetStackSize = With<0x0197, SetStackSizeData>;                                        // #64
using SetState = With<0xF74B, SetStateData>;                                                // #65
using PlayEffect = With<0xF750, PlayEffectData>;                                            // #66
using PlaySound = With<0xF755, PlaySoundData>;                                              // #67

// Every kind of game message, in opcode-table order; the raw form (#68) last.
using Message = std::variant<
    Null, CharacterList, CharacterCreateRequest, CharacterCreateResponse, CharacterDeleteRequest,
    CharacterDeleteNoBody, CharacterEnterWorldRequest, CharacterRestoreRequest, CharacterEnterWorld,
    BodilessF7DF, ServerName, ServerMessage, PlayerKilled, ChatServiceMessage, BodilessF7E5,
    ContentCheckResponse, CharacterError, BootAccount, BodilessF653, GameAction, GameEvent,
    PrivateUpdateAttribute, PublicUpdateAttribute, PrivateUpdateSkill, PublicUpdateSkill,
    PrivateUpdateSkillLevel, PublicUpdateSkillLevel, PrivateUpdateVital, PublicUpdateVital,
    PrivateUpdateVitalCurrent, HearSpeech, HearRangedSpeech, EmoteText, SoulEmote,
    ObjectDescriptionF745, PlayerCreate, ObjectDescriptionF7DB, ObjectDelete, ObjDescEvent,
    ForceObjectDescSend, UpdatePosition, PrivateUpdatePosition, PublicUpdatePosition, VectorUpdate,
    MovementEvent, PlayerTeleport, ServerAutonomousPosition, PrivateUpdatePropertyInt,
    PublicUpdatePropertyInt, PrivateUpdatePropertyInt64, PublicUpdatePropertyInt64,
    PrivateUpdatePropertyBool, PublicUpdatePropertyBool, PrivateUpdatePropertyFloat,
    PublicUpdatePropertyFloat, PrivateUpdatePropertyString, PublicUpdatePropertyString,
    PrivateUpdatePropertyDataId, PublicUpdatePropertyDataId, PrivateUpdatePropertyInstanceId,
    PublicUpdatePropertyInstanceId, ParentEvent, PickupEvent, InventoryRemoveObject, SetStackSize,
    SetState, PlayEffect, PlaySound, RawAlternative>;
}  // namespace game_message

// A complete game message: packing writes the opcode of the held alternative, then its body.
// When the body refuses to pack (PackError), the buffer is left exactly as it was, opcode
// included.
struct GameMessage {
    // Value-initialized to alternative #0, Null, whose opcode is 0x0000, so a default GameMessage
    // packs with opcode zero. #4 CharacterDeleteRequest and #5 CharacterDeleteNoBody both carry
    // 0xF655, so only the held alternative, not the opcode, tells them apart. #34 and #36 share
    // ObjectDescriptionData but differ in opcode (0xF745 and 0xF7DB).
    game_message::Message message{};

    // Appends to out, which should start empty so the body's alignment counts from the opcode.
    // When the body fails with PackError, everything appended is dropped again, opcode included,
    // leaving out as it was before the call. A GameEvent alternative comes out as the u32 0xF7B0,
    // then header_a, header_b, the event opcode and the event body.
    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
