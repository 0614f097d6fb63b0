#pragma once
// The full description of the player's character.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "korvane/common/bytes.hpp"
#include "korvane/common/position.hpp"
#include "korvane/common/properties/storage.hpp"
#include "korvane/protocol/messages/magic/types.hpp"
#include "korvane/protocol/messages/player/skills.hpp"

namespace korvane::protocol {

// The player's character in full. Its three flags words are computed from which collections
// are non-empty, so they always match what is written. Refuses a triple-map key outside 1 to 9
// (the key mask cannot describe it) and any table or list too long for its count field.
// Unpadded.
struct PlayerDescriptionEventData {
    // Value of the triple map; `value_d` is written only under keys 7 to 9 (0 when absent).
    struct TripleMapValue {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;
        std::uint32_t value_c = 0;
        std::optional<std::uint32_t> value_d;

        friend bool operator==(const TripleMapValue&, const TripleMapValue&) = default;
    };
    struct QuadEntry {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;
        std::uint16_t short_a = 0;
        std::uint16_t short_b = 0;

        friend bool operator==(const QuadEntry&, const QuadEntry&) = default;
    };
    struct PairEntry {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;

        friend bool operator==(const PairEntry&, const PairEntry&) = default;
    };
    struct TripleEntry {
        std::uint32_t value_a = 0;
        std::uint32_t value_b = 0;
        std::uint32_t value_c = 0;

        friend bool operator==(const TripleEntry&, const TripleEntry&) = default;
    };

    // Triple-map keys the key mask can describe.
    static constexpr std::uint32_t kMinTripleKey = 1;
    static constexpr std::uint32_t kMaxTripleKey = 9;
    // Triple-map keys from this one on also write `value_d`.
    static constexpr std::uint32_t kFirstKeyWithFourth = 7;
    // Exactly this many nested lists are all written; otherwise only the first one is.
    static constexpr std::size_t kFullNestedLists = 8;

    common::WorldObjectProperties properties;
    std::map<std::uint32_t, common::WorldPosition> positions;
    std::uint32_t value_a = 0;
    std::uint8_t byte_a = 0;
    std::map<std::uint32_t, TripleMapValue> triple_map;
    std::map<std::uint32_t, CreatureSkill> skills;
    std::map<std::uint32_t, float> word_map;
    // Only its non-emptiness reaches the wire.
    std::vector<Enchantment> enchantments;
    std::uint32_t further_a = 0;  // written before the quad list
    std::vector<QuadEntry> quads;
    std::vector<std::vector<std::uint32_t>> nested_lists;
    std::vector<PairEntry> bucketed_pairs;
    std::uint32_t further_b = 0;  // written after the bucketed pairs
    std::uint32_t further_c = 0;
    Bytes raw_block;
    std::vector<PairEntry> pairs;
    std::vector<TripleEntry> triples;

    void pack(Bytes& out) const;

    friend bool operator==(const PlayerDescriptionEventData&,
                           const PlayerDescriptionEventData&) = default;
};

}  // namespace korvane::protocol
