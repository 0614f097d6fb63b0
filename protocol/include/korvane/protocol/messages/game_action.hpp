/*
 * Lists each game action as a variant alternative that binds a fixed opcode to a body record, so
 * choosing the alternative decides the opcode that gets written. Alternatives built with With hand
 * their body to the record's own pack. Bodiless ones write nothing after the opcode.
 * RawAlternative carries its own stored opcode and pre-encoded bytes, written as they are. Because
 * the opcode is a template argument, each alias is a distinct type even where the record repeats,
 * so OneTextActionData can sit under four opcodes in one variant. GameActionMessage pairs the
 * variant with a header word that its pack writes ahead of the held alternative.
 */
#pragma once
// The game action envelope: one header word, then an action opcode and the action body.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/book/actions.hpp"
#include "korvane/protocol/messages/chat/actions.hpp"
#include "korvane/protocol/messages/combat/actions.hpp"
#include "korvane/protocol/messages/envelope.hpp"
#include "korvane/protocol/messages/fellowship/actions.hpp"
#include "korvane/protocol/messages/inventory/actions.hpp"
#include "korvane/protocol/messages/magic/actions.hpp"
#include "korvane/protocol/messages/misc/actions.hpp"
#include "korvane/protocol/messages/movement/actions.hpp"
#include "korvane/protocol/messages/object/actions.hpp"
#include "korvane/protocol/messages/player/actions.hpp"
#include "korvane/protocol/messages/trade/actions.hpp"

namespace korvane::protocol {

namespace game_action {
// Records that share one wire form are spread over their group of opcodes as the lines below
// show; the bytes written do not depend on which record holds which opcode. Where neighbouring
// opcodes suggest a home, a record sits with them: the stack operations at 0x0054-0x0056, the
// allegiance pair at 0x001D/0x001E, plain use at 0x0036 beside use-with-target, the fellowship
// operations create, quit, dismiss, recruit in a run from 0x00A2, untargeted casting at 0x0048
// beside targeted casting. The one-text and bodiless alternatives are named after their opcode.
using Jump = With<0xF61B, JumpActionData>;                                            // #0
using AutonomousPosition = With<0xF753, AutonomousPositionActionData>;                // #1
using AutonomyLevel = With<0xF752, AutonomyLevelActionData>;                          // #2
using MoveToState = With<0xF61C, MoveToStateActionData>;                              // #3
using TargetedMeleeAttack = With<0x0008, TargetedMeleeAttackActionData>;              // #4
using TargetedMissileAttack = With<0x000A, TargetedMissileAttackActionData>;          // #5
using GetAndWieldItem = With<0x001A, GetAndWieldItemActionData>;                      // #6
using StackableMerge = With<0x0054, StackableMergeActionData>;                        // #7
using StackableSplitToContainer = With<0x0055, StackableSplitToContainerActionData>;  // #8
using StackableSplitTo3D = With<0x0056, StackableSplitTo3DActionData>;                // #9
using StackableSplitToWield = With<0x019B, StackableSplitToWieldActionData>;          // #10
using Talk = With<0x0015, TalkActionData>;                                            // #11
using Tell = With<0x005D, TellActionData>;                                            // #12
using SwearAllegiance = With<0x001D, SwearAllegianceActionData>;                      // #13
using BreakAllegiance = With<0x001E, BreakAllegianceActionData>;                      // #14
using Text0219 = With<0x0219, OneTextActionData>;                                     // #15
using Text021A = With<0x021A, OneTextActionData>;                                     // #16
using Text01DF = With<0x01DF, OneTextActionData>;                                     // #17
using Text01E1 = With<0x01E1, OneTextActionData>;                                     // #18
using ChatChannel = With<0x0147, ChatChannelActionData>;                              // #19
using FellowshipCreate = With<0x00A2, FellowshipCreateActionData>;                    // #20
using FellowshipQuit = With<0x00A3, FellowshipQuitActionData>;                        // #21
using FellowshipDismiss = With<0x00A4, FellowshipDismissActionData>;                  // #22
using FellowshipRecruit = With<0x00A5, FellowshipRecruitActionData>;                  // #23
using FellowshipAssignNewLeader = With<0x0290, FellowshipAssignNewLeaderActionData>;  // #24
using FellowshipUpdateRequest = With<0x00A6, FellowshipUpdateRequestActionData>;      // #25
using Bodiless01E9 = Bodiless<0x01E9>;                                                // #26
using DropItem = With<0x001B, DropItemActionData>;                                    // #27
using PutItemInContainer = With<0x0019, PutItemInContainerActionData>;                // #28
using SalvageItemsWith = With<0x027D, SalvageItemsWithActionData>;                    // #29
using Use = With<0x0036, UseActionData>;                                              // #30
using NoLongerViewingContents = With<0x0195, NoLongerViewingContentsActionData>;      // #31
using UseWithTarget = With<0x0035, UseWithTargetActionData>;                          // #32
using IdentifyObject = With<0x00C8, IdentifyObjectActionData>;                        // #33
using QueryHealth = With<0x01BF, QueryHealthActionData>;                              // #34
using QueryItemMana = With<0x0263, QueryItemManaActionData>;                          // #35
using Bodiless00A1 = Bodiless<0x00A1>;                                                // #36
using Bodiless0063 = Bodiless<0x0063>;                                                // #37
using Bodiless0026 = Bodiless<0x0026>;                                                // #38
using Bodiless028D = Bodiless<0x028D>;                                                // #39
using Bodiless0278 = Bodiless<0x0278>;                                                // #40
using Bodiless0279 = Bodiless<0x0279>;                                                // #41
using Bodiless028F = Bodiless<0x028F>;                                                // #42
using RaiseAttribute = With<0x0045, RaiseAttributeActionData>;                        // #43
using RaiseSkill = With<0x0044, RaiseSkillActionData>;                                // #44
using RaiseVital = With<0x0046, RaiseVitalActionData>;                                // #45
using TrainSkill = With<0x0047, TrainSkillActionData>;                                // #46
using SetSingleCharacterOption = With<0x0005, SetSingleCharacterOptionActionData>;    // #47
using GiveObjectRequest = With<0x00CD, GiveObjectRequestActionData>;                  // #48
using CastTargetedSpell = With<0x004A, CastTargetedSpellActionData>;                  // #49
using CastUntargetedSpell = With<0x0048, CastUntargetedSpellActionData>;              // #50
using RemoveSpellFromBook = With<0x01A8, RemoveSpellFromBookActionData>;              // #51
using ChangeCombatMode = With<0x0053, ChangeCombatModeActionData>;                    // #52
using Bodiless01B7 = Bodiless<0x01B7>;                                                // #53
using Buy = With<0x005F, BuyActionData>;                                              // #54
using Sell = With<0x0060, SellActionData>;                                            // #55
using BookPageRequest = With<0x00AE, BookPageDataActionData>;                         // #56
using ConfirmationResponse = With<0x0275, ConfirmationResponseActionData>;            // #57
using OpenTradeNegotiations = With<0x01F6, OpenTradeNegotiationsActionData>;          // #58
using Bodiless01F7 = Bodiless<0x01F7>;                                                // #59
using AddToTrade = With<0x01F8, AddToTradeActionData>;                                // #60
using AcceptTrade = With<0x01FA, AcceptTradeActionData>;                              // #61
using Bodiless01FB = Bodiless<0x01FB>;                                                // #62
using Bodiless0204 = Bodiless<0x0204>;                                                // #63

// Every kind of game action, in opcode-table order; the raw form last.
using Action = std::variant<
    Jump, AutonomousPosition, AutonomyLevel, MoveToState, TargetedMeleeAttack,
    TargetedMissileAttack, GetAndWieldItem, StackableMerge, StackableSplitToContainer,
    StackableSplitTo3D, StackableSplitToWield, Talk, Tell, SwearAllegiance, BreakAllegiance,
    Text0219, Text021A, Text01DF, Text01E1, ChatChannel, FellowshipCreate, FellowshipQuit,
    FellowshipDismiss, FellowshipRecruit, FellowshipAssignNewLeader, FellowshipUpdateRequest,
    Bodiless01E9, DropItem, PutItemInContainer, SalvageItemsWith, Use, NoLongerViewingContents,
    UseWithTarget, IdentifyObject, QueryHealth, QueryItemMana, Bodiless00A1, Bodiless0063,
    Bodiless0026, Bodiless028D, Bodiless0278, Bodiless0279, Bodiless028F, RaiseAttribute,
    RaiseSkill, RaiseVital, TrainSkill, SetSingleCharacterOption, GiveObjectRequest,
    CastTargetedSpell, CastUntargetedSpell, RemoveSpellFromBook, ChangeCombatMode, Bodiless01B7,
    Buy, Sell, BookPageRequest, ConfirmationResponse, OpenTradeNegotiations, Bodiless01F7,
    AddToTrade, AcceptTrade, Bodiless01FB, Bodiless0204, RawAlternative>;
}  // namespace game_action

// A game action as carried by the game message with opcode 0xF7B1.
struct GameActionMessage {
    // The leading word of the message, written before the action opcode. Nothing in this type
    // reads it, checks it or ties it to the chosen action, and it is 0 unless the caller sets it.
    std::uint32_t header = 0;
    // A default-constructed variant holds its first alternative, Jump, with a default
    // JumpActionData body. So an unset message still packs as a jump rather than as an empty
    // action. The bytes written come from the held type's opcode, not from its position, so
    // reordering the alternatives changes only index() values. Each With alias must appear once in
    // the list: listing the same opcode and record twice puts two identical types in the variant.
    // That makes converting construction, std::get and emplace by that type ill-formed.
    game_action::Action action{};

    // Writes the header word, the action opcode and the action body.
    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
