/*
 * Gives every game event kind its own type by pairing an opcode with a body record, and gathers
 * them in the Event variant, whose alternative index equals the #N beside each alias. The opcode
 * is a template argument, so one record can back several alternatives that remain distinct types
 * for std::get: TextEventData backs six (0x0004, 0x02EB, 0x01B3, 0x01B4, 0x01AC, 0x01AD).
 * GameEventMessage puts one Event behind two u32 header words, and is itself the body of the
 * top-level game message with opcode 0xF7B0.
 */
#pragma once
// The game event envelope: two header words, then an event opcode and the event body.

#include <cstdint>
#include <variant>

#include "korvane/common/bytes.hpp"
#include "korvane/protocol/messages/book/events.hpp"
#include "korvane/protocol/messages/chat/events.hpp"
#include "korvane/protocol/messages/chat/service.hpp"
#include "korvane/protocol/messages/combat/events.hpp"
#include "korvane/protocol/messages/envelope.hpp"
#include "korvane/protocol/messages/fellowship/events.hpp"
#include "korvane/protocol/messages/inventory/events.hpp"
#include "korvane/protocol/messages/magic/events.hpp"
#include "korvane/protocol/messages/magic/types.hpp"
#include "korvane/protocol/messages/misc/events.hpp"
#include "korvane/protocol/messages/object/events.hpp"
#include "korvane/protocol/messages/player/events.hpp"
#include "korvane/protocol/messages/trade/events.hpp"

namespace korvane::protocol {

namespace game_event {
// Where two or more record names share one wire form, the first name takes the first of their
// opcodes in table order, the second the next one, and so on: CloseGroundContainer 0x019A and
// InventoryPutObjectIn3D 0x0052; MagicDispel(Multiple)Enchantment(s) 0x02C3 and 0x02C5,
// MagicRemove(Multiple)Enchantment(s) 0x02C7 and 0x02C8; MagicRemoveSpell 0x02C1 and
// MagicUpdateSpell 0x01A8; UseDone 0x028A and GameError 0x01C7; OpenTrade 0x01FE, AcceptTrade
// 0x0202, DeclineTrade 0x0203 and ResetTrade 0x0205; FellowshipQuit 0x00A3 and FellowshipDismiss
// 0x00A4. Alternatives without a record of their own are named after their opcode.
using PlayerDescription = With<0x0013, PlayerDescriptionEventData>;                        // #0
using Notice01EA = Bodiless<0x01EA>;                                                       // #1
using ViewContents = With<0x0196, ViewContentsEventData>;                                  // #2
using InventoryPutObjInContainer = With<0x0022, InventoryPutObjInContainerEventData>;      // #3
using CloseGroundContainer = With<0x019A, CloseGroundContainerEventData>;                  // #4
using WieldObject = With<0x0023, WieldObjectEventData>;                                    // #5
using Tell = With<0x02BD, TellEventData>;                                                  // #6
using ChannelBroadcast = With<0x0147, ChannelBroadcastEventData>;                          // #7
using SetChatServiceChannels = With<0x0295, SetChatServiceChannelsEventData>;              // #8
using Text0004 = With<0x0004, TextEventData>;                                              // #9
using Text02EB = With<0x02EB, TextEventData>;                                              // #10
using Notice0282 = Bodiless<0x0282>;                                                       // #11
using AttackDone = With<0x01A7, AttackDoneEventData>;                                      // #12
using AttackerNotification = With<0x01B1, AttackerNotificationEventData>;                  // #13
using DefenderNotification = With<0x01B2, DefenderNotificationEventData>;                  // #14
using Text01B3 = With<0x01B3, TextEventData>;                                              // #15
using Text01B4 = With<0x01B4, TextEventData>;                                              // #16
using Notice01B8 = Bodiless<0x01B8>;                                                       // #17
using Text01AC = With<0x01AC, TextEventData>;                                              // #18
using Text01AD = With<0x01AD, TextEventData>;                                              // #19
using MagicUpdateEnchantment = With<0x02C2, Enchantment>;                                  // #20
using MagicUpdateEnchantments = With<0x02C4, MagicUpdateMultipleEnchantmentsEventData>;    // #21
using MagicDispelEnchantment = With<0x02C3, MagicDispelEnchantmentEventData>;              // #22
using MagicDispelEnchantments = With<0x02C5, MagicDispelMultipleEnchantmentsEventData>;    // #23
using Unwritten02C6 = With<0x02C6, UnwrittenEventData>;                                    // #24
using Unwritten0312 = With<0x0312, UnwrittenEventData>;                                    // #25
using MagicRemoveSpell = With<0x02C1, MagicRemoveSpellEventData>;                          // #26
using MagicUpdateSpell = With<0x01A8, MagicUpdateSpellEventData>;                          // #27
using MagicRemoveEnchantment = With<0x02C7, MagicRemoveEnchantmentEventData>;              // #28
using MagicRemoveEnchantments = With<0x02C8, MagicRemoveMultipleEnchantmentsEventData>;    // #29
using UseDone = With<0x028A, UseDoneEventData>;                                            // #30
using GameErrorWithString = With<0x028B, GameErrorWithStringEventData>;                    // #31
using GameError = With<0x01C7, GameErrorEventData>;                                        // #32
using IdentifyObjectResponse = With<0x00C9, IdentifyObjectResponseEventData>;              // #33
using InventoryServerSaveFailed = With<0x00A0, InventoryServerSaveFailedEventData>;        // #34
using CharacterConfirmationRequest = With<0x0274, CharacterConfirmationRequestEventData>;  // #35
using CharacterConfirmationDone = With<0x0276, CharacterConfirmationDoneEventData>;        // #36
using InventoryPutObjectIn3D = With<0x0052, InventoryPutObjectIn3DEventData>;              // #37
using UpdateHealth = With<0x01C0, UpdateHealthEventData>;                                  // #38
using QueryItemManaResponse = With<0x0264, QueryItemManaResponseEventData>;                // #39
using FellowshipFullUpdate = With<0x02BE, FellowshipFullUpdateEventData>;                  // #40
using Notice02BF = Bodiless<0x02BF>;                                                       // #41
using FellowshipUpdateFellow = With<0x02C0, FellowshipUpdateFellowEventData>;              // #42
using RegisterTrade = With<0x01FD, RegisterTradeEventData>;                                // #43
using OpenTrade = With<0x01FE, OpenTradeEventData>;                                        // #44
using CloseTrade = With<0x01FF, CloseTradeEventData>;                                      // #45
using AddToTrade = With<0x0200, AddToTradeEventData>;                                      // #46
using AcceptTrade = With<0x0202, AcceptTradeEventData>;                                    // #47
using DeclineTrade = With<0x0203, DeclineTradeEventData>;                                  // #48
using ResetTrade = With<0x0205, ResetTradeEventData>;                                      // #49
using TradeFailure = With<0x0207, TradeFailureEventData>;                                  // #50
using Notice0208 = Bodiless<0x0208>;                                                       // #51
using BookDataResponse = With<0x00B4, BookDataResponseEventData>;                          // #52
using BookPageDataResponse = With<0x00B8, BookPageDataResponseEventData>;                  // #53
using ApproachVendor = With<0x0062, ApproachVendorEventData>;                              // #54
using FellowshipQuit = With<0x00A3, FellowshipQuitEventData>;                              // #55
using FellowshipDismiss = With<0x00A4, FellowshipDismissEventData>;                        // #56
using Notice01C9 = Bodiless<0x01C9>;                                                       // #57
using Notice01CA = Bodiless<0x01CA>;                                                       // #58

// Every kind of game event, in opcode-table order; the raw form last (#59).
using Event = std::variant<
    PlayerDescription, Notice01EA, ViewContents, InventoryPutObjInContainer, CloseGroundContainer,
    WieldObject, Tell, ChannelBroadcast, SetChatServiceChannels, Text0004, Text02EB, Notice0282,
    AttackDone, AttackerNotification, DefenderNotification, Text01B3, Text01B4, Notice01B8,
    Text01AC, Text01AD, MagicUpdateEnchantment, MagicUpdateEnchantments,
    MagicDispelEnchantment, MagicDispelEnchantments, Unwritten02C6, Unwritten0312,
    MagicRemoveSpell, MagicUpdateSpell, MagicRemoveEnchantment, MagicRemoveEnchantments,
    UseDone, GameErrorWithString, GameError, IdentifyObjectResponse, InventoryServerSaveFailed,
    CharacterConfirmationRequest, CharacterConfirmationDone, InventoryPutObjectIn3D, UpdateHealth,
    QueryItemManaResponse, FellowshipFullUpdate, Notice02BF, FellowshipUpdateFellow, RegisterTrade,
    OpenTrade, CloseTrade, AddToTrade, AcceptTrade, DeclineTrade, ResetTrade, TradeFailure,
    Notice0208, BookDataResponse, BookPageDataResponse, ApproachVendor, FellowshipQuit,
    FellowshipDismiss, Notice01C9, Notice01CA, RawAlternative>;
}  // namespace game_event

// A game event as carried by the game message with opcode 0xF7B0.
struct GameEventMessage {
    // The first u32 that pack writes, ahead of header_b and the event opcode. Nothing in the event
    // alternatives' types is tied to this value, so any header word can accompany any event kind.
    // A default-built message writes 0 here.
    std::uint32_t header_a = 0;
    // The second u32, written right after header_a and before the event's own opcode. Pack fixes
    // the order of the two words, so swapping the values of header_a and header_b changes the
    // bytes sent even though the event is the same. Like header_a, it defaults to 0.
    std::uint32_t header_b = 0;
    // Value-initialized, so until it is assigned it holds alternative #0, a default
    // PlayerDescription with opcode 0x0013; a freshly built message therefore packs as a
    // PlayerDescription event, not an empty one. event.index() gives the # of the held kind, e.g.
    // 20 for MagicUpdateEnchantment, whose Enchantment body is 60 bytes, or 64 when value_h is
    // set. #22 and #28 share MagicDispelEnchantmentEventData, so only the alternative, through its
    // opcode 0x02C3 or 0x02C7, tells a dispel from a removal. Unwritten02C6 and Unwritten0312 hold
    // two values that their pack never writes.
    game_event::Event event{};

    // Writes both header words, the event opcode and the event body.
    void pack(Bytes& out) const;
};

}  // namespace korvane::protocol
