/*
 * Builds the player description record, whose layout is steered by three flags words derived from
 * which containers are non-empty rather than stored. Each flags word is followed by one plain
 * field and then the sections its bits select, so a section's bit and its data always agree. The
 * sections follow a fixed order that differs from bit order. The nested lists, pairs and triples
 * are written on every pack whatever the flags say.
 */
#include "korvane/protocol/messages/player/events.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "korvane/protocol/messages/utils.hpp"

namespace korvane::protocol {
namespace {

using Description = PlayerDescriptionEventData;

// Bits of the first flags word: which property tables follow.
namespace property_bits {
// These are the wire's bit values; the write order is set by write_property_tables, not by these
// values.
constexpr std::uint32_t INTS = 0x01;
constexpr std::uint32_t BOOLS = 0x02;
constexpr std::uint32_t FLOATS = 0x04;
constexpr std::uint32_t DATA_IDS = 0x08;
constexpr std::uint32_t STRINGS = 0x10;
constexpr std::uint32_t POSITIONS = 0x20;
constexpr std::uint32_t INSTANCE_IDS = 0x40;
constexpr std::uint32_t INT64S = 0x80;
}  // namespace property_bits

// Bits of the second flags word.
namespace second_bits {
constexpr std::uint32_t TRIPLE_MAP = 0x01;
constexpr std::uint32_t SKILLS = 0x02;
constexpr std::uint32_t WORD_MAP = 0x100;
constexpr std::uint32_t ENCHANTMENTS = 0x200;
}  // namespace second_bits

// Bits of the third flags word.
namespace third_bits {
constexpr std::uint32_t QUADS = 0x01;
constexpr std::uint32_t ONE_NESTED_LIST = 0x04;
constexpr std::uint32_t BUCKETED_PAIRS = 0x08;
// third_flags sets ALWAYS on every pack.
constexpr std::uint32_t ALWAYS = 0x40;
constexpr std::uint32_t RAW_BLOCK = 0x200;
constexpr std::uint32_t ALL_NESTED_LISTS = 0x400;
}  // namespace third_bits

constexpr std::uint32_t bit_if(bool condition, std::uint32_t bit) {
    return condition ? bit : 0;
}

// Table values that are records write themselves.
constexpr auto pack_value = [](Bytes& out, const auto& value) { value.pack(out); };

std::uint32_t property_flags(const Description& d) {
    using namespace property_bits;
    const auto& p = d.properties;
    // POSITIONS looks at d.positions, outside properties; every other bit looks at a properties
    // container.
    return bit_if(!p.ints.empty(), INTS) | bit_if(!p.bools.empty(), BOOLS) |
           bit_if(!p.floats.empty(), FLOATS) | bit_if(!p.data_ids.empty(), DATA_IDS) |
           bit_if(!p.strings.empty(), STRINGS) | bit_if(!d.positions.empty(), POSITIONS) |
           bit_if(!p.instance_ids.empty(), INSTANCE_IDS) | bit_if(!p.int64s.empty(), INT64S);
}

std::uint32_t second_flags(const Description& d) {
    using namespace second_bits;
    return bit_if(!d.triple_map.empty(), TRIPLE_MAP) | bit_if(!d.skills.empty(), SKILLS) |
           bit_if(!d.word_map.empty(), WORD_MAP) | bit_if(!d.enchantments.empty(), ENCHANTMENTS);
}

std::uint32_t third_flags(const Description& d) {
    using namespace third_bits;
    const std::size_t lists = d.nested_lists.size();
    // Nested lists pick one bit by count: exactly kFullNestedLists sets ALL_NESTED_LISTS, zero
    // sets neither, and any other count sets ONE_NESTED_LIST.
    return bit_if(!d.quads.empty(), QUADS) |
           bit_if(lists == Description::kFullNestedLists, ALL_NESTED_LISTS) |
           bit_if(lists != 0 && lists != Description::kFullNestedLists, ONE_NESTED_LIST) |
           bit_if(!d.bucketed_pairs.empty(), BUCKETED_PAIRS) |
           bit_if(!d.raw_block.empty(), RAW_BLOCK) | ALWAYS;
}

// The property tables present in `flags`, in their fixed order and bucket counts.
void write_property_tables(Bytes& out, const Description& d, std::uint32_t flags) {
    using namespace property_bits;
    const auto& p = d.properties;
    // Int and int64 tables use 64 buckets, positions 16 and the rest 32. The order is INTS,
    // INT64S, BOOLS, FLOATS, STRINGS, DATA_IDS, INSTANCE_IDS, POSITIONS.
    if (flags & INTS) write_property_table(out, p.ints, 64, property_value::i32);
    if (flags & INT64S) write_property_table(out, p.int64s, 64, property_value::i64);
    if (flags & BOOLS) write_property_table(out, p.bools, 32, property_value::boolean);
    if (flags & FLOATS) write_property_table(out, p.floats, 32, property_value::f64);
    if (flags & STRINGS) write_property_table(out, p.strings, 32, property_value::string);
    if (flags & DATA_IDS) write_property_table(out, p.data_ids, 32, property_value::u32);
    if (flags & INSTANCE_IDS) write_property_table(out, p.instance_ids, 32, property_value::u32);
    if (flags & POSITIONS) write_property_table(out, d.positions, 16, pack_value);
}

// The key mask, then each entry's values in key order; the keys themselves are not written.
void write_triple_map(Bytes& out, const std::map<std::uint32_t, Description::TripleMapValue>& map) {
    std::uint32_t mask = 0;
    for (const auto& [key, value] : map) {
        // Every key is checked before the mask is written, so a key outside the range leaves no
        // partial triple map in out.
        if (key < Description::kMinTripleKey || key > Description::kMaxTripleKey) {
            refuse_pack(
                fmt::format("player description: triple-map key {} is outside 1 to 9", key));
        }
        // Key k sets bit k-1: keys {1, 3} give mask 0b101 = 5.
        mask |= 1u << (key - 1);
    }
    put_u32(out, mask);
    // std::map iterates in ascending key order, which matches the bit order of the mask a reader
    // walks.
    for (const auto& [key, value] : map) {
        put_u32(out, value.value_a);
        put_u32(out, value.value_b);
        put_u32(out, value.value_c);
        // Only keys from kFirstKeyWithFourth up carry a fourth word; an absent value_d there
        // writes 0.
        if (key >= Description::kFirstKeyWithFourth) put_u32(out, value.value_d.value_or(0));
    }
}

// A property-table header, then each skill ordered by (key % 32, key) without its key: a skill
// carries its own identifier.
void write_skills(Bytes& out, const std::map<std::uint32_t, CreatureSkill>& skills) {
    constexpr std::uint32_t kBuckets = 32;
    put_u16(out, checked_count<std::uint16_t>(skills.size(), "player description skills"));
    put_u16(out, kBuckets);
    // Keys are unique, so (bucket, key) is a total order.
    std::vector<const std::pair<const std::uint32_t, CreatureSkill>*> ordered;
    ordered.reserve(skills.size());
    // The sort uses pointers into the map, so no skill is copied.
    for (const auto& entry : skills) ordered.push_back(&entry);
    // For example, keys 1, 2, 33 fall in buckets 1, 2, 1, so they go out as 1, 33, 2.
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) {
        return std::pair(a->first % kBuckets, a->first) < std::pair(b->first % kBuckets, b->first);
    });
    for (const auto* entry : ordered) entry->second.pack(out);
}

void write_quads(Bytes& out, const std::vector<Description::QuadEntry>& quads) {
    put_u32(out, checked_count<std::uint32_t>(quads.size(), "player description quads"));
    for (const auto& q : quads) {
        put_u32(out, q.value_a);
        put_u32(out, q.value_b);
        put_u16(out, q.short_a);
        put_u16(out, q.short_b);
    }
}

void write_u32_list(Bytes& out, const std::vector<std::uint32_t>& list) {
    put_u32(out, checked_count<std::uint32_t>(list.size(), "player description nested list"));
    for (const auto v : list) put_u32(out, v);
}

// All lists under ALL_NESTED_LISTS; otherwise the first list alone, or an empty one.
void write_nested_lists(Bytes& out, const std::vector<std::vector<std::uint32_t>>& lists,
                        std::uint32_t flags) {
    // With ONE_NESTED_LIST only the first list is written. With neither bit a single zero count is
    // written, so a nested-list count is always on the wire.
    if (flags & third_bits::ALL_NESTED_LISTS) {
        for (const auto& list : lists) write_u32_list(out, list);
    } else if (lists.empty()) {
        put_u32(out, 0);
    } else {
        write_u32_list(out, lists.front());
    }
}

// A table header with bucket count 32, then the entries unsorted, in stored order.
void write_bucketed_pairs(Bytes& out, const std::vector<Description::PairEntry>& pairs) {
    put_u16(out, checked_count<std::uint16_t>(pairs.size(), "player description bucketed pairs"));
    put_u16(out, 32);
    for (const auto& p : pairs) {
        put_u32(out, p.value_a);
        put_u32(out, p.value_b);
    }
}

void write_pairs(Bytes& out, const std::vector<Description::PairEntry>& pairs) {
    put_u32(out, checked_count<std::uint32_t>(pairs.size(), "player description pairs"));
    for (const auto& p : pairs) {
        put_u32(out, p.value_a);
        put_u32(out, p.value_b);
    }
}

void write_triples(Bytes& out, const std::vector<Description::TripleEntry>& triples) {
    put_u32(out, checked_count<std::uint32_t>(triples.size(), "player description triples"));
    for (const auto& t : triples) {
        put_u32(out, t.value_a);
        put_u32(out, t.value_b);
        put_u32(out, t.value_c);
    }
}

}  // namespace

void PlayerDescriptionEventData::pack(Bytes& out) const {
    PackGuard guard(out);
    // The flags depend only on contents, so computing them right before writing keeps each bit in
    // step with the tables written below.
    const std::uint32_t first = property_flags(*this);
    put_u32(out, first);
    put_u32(out, value_a);
    write_property_tables(out, *this, first);
    const std::uint32_t second = second_flags(*this);
    put_u32(out, second);
    put_u32(out, byte_a);
    // Sections under the second word follow in TRIPLE_MAP, SKILLS, WORD_MAP, ENCHANTMENTS order;
    // word_map values go out as f32.
    if (second & second_bits::TRIPLE_MAP) write_triple_map(out, triple_map);
    if (second & second_bits::SKILLS) write_skills(out, skills);
    if (second & second_bits::WORD_MAP) write_property_table(out, word_map, 64, put_f32);
    if (second & second_bits::ENCHANTMENTS) put_u32(out, 0);
    const std::uint32_t third = third_flags(*this);
    put_u32(out, third);
    put_u32(out, further_a);
    if (third & third_bits::QUADS) write_quads(out, quads);
    // See write_nested_lists for what each bit selects here.
    write_nested_lists(out, nested_lists, third);
    if (third & third_bits::BUCKETED_PAIRS) write_bucketed_pairs(out, bucketed_pairs);
    // further_b and further_c sit between the bucketed pairs and the raw block whatever the flags
    // are.
    put_u32(out, further_b);
    put_u32(out, further_c);
    if (third & third_bits::RAW_BLOCK) put_bytes(out, raw_block);
    // pairs and triples always follow, each with a u32 count even when it is zero.
    write_pairs(out, pairs);
    write_triples(out, triples);
}

}  // namespace korvane::protocol
