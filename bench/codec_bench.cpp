// Packing cost of the two largest game records, each next to a memcpy of its own output size,
// with the heap allocations made per pack. Packing reuses one buffer: clear() keeps its capacity,
// so the allocations counted are the packer's own.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "korvane/protocol/messages/object/description.hpp"
#include "korvane/protocol/messages/player/events.hpp"

namespace {

// Heap allocations made by this program so far (single-threaded benchmarks only).
std::size_t allocations = 0;

}  // namespace

// Replaces the global allocation function, so each allocation through it adds one to
// `allocations`. A zero-byte request asks malloc for one byte, so a distinct non-null pointer can
// still be returned. A null from malloc is turned into bad_alloc.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Memory from the counting new came from malloc, so both delete forms must release it with free.
// Frees are not counted, so the counter only ever grows.
void operator delete(void* p) noexcept { std::free(p); }
// The sized form ignores the size and frees like the unsized one.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using korvane::Bytes;
using korvane::common::Guid;
using korvane::common::WorldPosition;
using korvane::protocol::CreatureSkill;
using korvane::protocol::Enchantment;
using korvane::protocol::HouseRestrictionsData;
using korvane::protocol::ModelData;
using korvane::protocol::ObjectDescriptionData;
using korvane::protocol::PlayerDescriptionEventData;

// Every position shares this origin and rotation, so positions built here differ only in cell_id.
WorldPosition position(std::uint32_t cell_id) {
    return {.cell_id = cell_id, .origin = {10, 20, 30}, .rotation = {1, 0, 0, 0}};
}

// Each key gives distinct text of varying length: key 3 gives "property text 3" and key 16 gives
// "property text 16".
std::string property_text(std::uint32_t key) { return "property text " + std::to_string(key); }

// A description with every collection populated: 200 properties over the seven maps, and every
// further table and list non-empty (all nested lists, so all of them are written).
PlayerDescriptionEventData full_player_description() {
    PlayerDescriptionEventData d;
    auto& p = d.properties;
    // Each map spaces its keys by its own stride, so no map holds a contiguous run: here k * 3
    // gives keys 3, 6, … 192.
    for (std::uint32_t k = 1; k <= 64; ++k) p.ints[k * 3] = static_cast<std::int32_t>(k * 1000);
    // k is widened to 64 bits before the shift, so the values really need 64 bits: k = 16 gives
    // 2^44.
    for (std::uint32_t k = 1; k <= 16; ++k) p.int64s[k * 5] = std::int64_t{k} << 40;
    for (std::uint32_t k = 1; k <= 32; ++k) p.floats[k * 7] = k * 0.25;
    // Only multiples of 3 are true, so 10 of the 32 values (keys 6, 12, … 60) are true and the
    // rest false.
    for (std::uint32_t k = 1; k <= 32; ++k) p.bools[k * 2] = (k % 3) == 0;
    for (std::uint32_t k = 1; k <= 16; ++k) p.strings[k] = property_text(k);
    for (std::uint32_t k = 1; k <= 24; ++k) p.data_ids[k * 11] = 0x06000000 + k;
    for (std::uint32_t k = 1; k <= 16; ++k) p.instance_ids[k * 13] = 0x50000000 + k;
    for (std::uint32_t k = 1; k <= 4; ++k) d.positions[k] = position(0x7F0001 + k);
    d.value_a = 0x1234;
    d.byte_a = 1;
    // Fills every key from kMinTripleKey to kMaxTripleKey inclusive; the entry for key k holds k,
    // k+1, k+2 and k+3.
    for (std::uint32_t k = PlayerDescriptionEventData::kMinTripleKey;
         k <= PlayerDescriptionEventData::kMaxTripleKey; ++k) {
        d.triple_map[k] = {.value_a = k, .value_b = k + 1, .value_c = k + 2, .value_d = k + 3};
    }
    for (std::uint32_t k = 1; k <= 40; ++k) d.skills[k] = CreatureSkill{.id = k, .value_a = k * 10};
    for (std::uint32_t k = 1; k <= 8; ++k) d.word_map[k] = static_cast<float>(k);
    d.enchantments.resize(2);
    d.quads.resize(4);
    d.nested_lists.assign(PlayerDescriptionEventData::kFullNestedLists, {1, 2, 3});
    d.bucketed_pairs.resize(4);
    d.raw_block.assign(16, 0xAB);
    d.pairs.resize(4);
    d.triples.resize(4);
    return d;
}

// Sets the low 19 bits, the flag word used for the fully populated object description.
constexpr std::uint32_t kAllObjectFlags = 0x0007FFFF;

// Fills three lists of 8, 8 and 16 entries. Each id is offset by its index, so no two entries in a
// list repeat.
ModelData full_appearance() {
    ModelData m;
    m.first_list_base = 0x04000100;
    for (std::uint32_t i = 0; i < 8; ++i) m.first_list.push_back({.id = 0x04000200 + i});
    for (std::uint32_t i = 0; i < 8; ++i) {
        m.second_list.push_back({.value = 1, .id_a = 0x05000010 + i, .id_b = 0x05000020 + i});
    }
    for (std::uint32_t i = 0; i < 16; ++i) m.third_list.push_back({.id = 0x01000300 + i});
    return m;
}

// A description with every flag set and every optional field present.
ObjectDescriptionData full_object_description() {
    ObjectDescriptionData d;
    d.object_id = Guid{0x50000001};
    d.appearance = full_appearance();
    d.flags = kAllObjectFlags;
    d.value = 7;
    d.byte_block.assign(24, 0xCD);
    d.byte_block_value = 2;
    d.value_20000 = 3;
    d.position = position(0x7F0001);
    // One chained assignment gives all five fields the value 4.
    d.value_0002 = d.value_0800 = d.value_1000 = d.value_0001 = d.value_2000 = 4;
    d.other_object_id = Guid{0x50000002};
    d.other_object_value = 5;
    d.pairs.assign(4, {.value_a = 1, .value_b = 2});
    d.value_0080 = d.value_0100 = d.value_0200 = d.value_40000 = d.value_4000 = 0.5f;
    d.vector_0004 = d.vector_0008 = d.vector_0010 = ObjectDescriptionData::Vector{1, 2, 3};
    d.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9};

    auto& p = d.description;
    p.header_flags = 0xFFFFFFFF;
    p.text = "An object with every field";
    p.class_id = 0x1234;
    p.data_id = 0x06001234;
    p.description_flags = 0x04000000;
    p.second_header_flags = 0x0F;
    p.text_00000001 = "plural name";
    p.value_00000002 = p.value_00000004 = p.value_00000200 = p.value_00100000 =
        p.value_00800000 = 1;
    p.value_00000100 = p.value_00000400 = p.value_00000800 = p.value_00001000 =
        p.value_00002000 = p.value_08000000 = p.value_00200000 = p.value_00400000 =
            p.value_10000000 = 2;
    p.value_00000008 = p.value_00000010 = p.value_00000020 = p.value_00080000 =
        p.value_00000080 = p.value_00004000 = p.value_00008000 = p.value_00010000 =
            p.value_00020000 = p.value_00040000 = p.value_01000000 = p.value_02000000 =
                p.value_20000000 = p.value_00000040 = p.value_80000000 = p.second_value_02 =
                    p.second_value_08 = 3;
    p.house_restrictions = HouseRestrictionsData{
        .version = 0x10000002, .value_a = 1, .value_b = 2, .entries = {{1, 2}, {3, 4}}};
    p.data_id_40000000 = p.second_data_id_01 = 0x06005678;
    p.second_value_04 = 1.5;
    return d;
}

// Packs `record` over and over into one reused buffer.
template <class Record>
void pack_repeatedly(benchmark::State& state, const Record& record) {
    Bytes out;
    record.pack(out);  // grows the buffer to its final capacity once
    // Taken after the warm-up pack, so the buffer's one-time growth is excluded from the count.
    const std::size_t before = allocations;
    for (auto _ : state) {
        out.clear();
        record.pack(out);
        // The output is never otherwise read. These calls stop the compiler from discarding the
        // pack as dead work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const auto packs = static_cast<double>(state.iterations());
    // Counted allocations are averaged over the iterations. For example, 3000 allocations across
    // 1000 packs reports 3.0, and a packer that only reuses `out` reports 0.
    state.counters["allocs_per_pack"] = static_cast<double>(allocations - before) / packs;
    state.counters["output_bytes"] = static_cast<double>(out.size());
    // The record never changes, so the last pack's size holds for every iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

// Copies `size` bytes into a reused buffer: the floor for producing that much output.
void copy_repeatedly(benchmark::State& state, std::size_t size) {
    const Bytes source(size, 0x5A);
    Bytes out(size);
    for (auto _ : state) {
        // Hiding the source from the optimizer stops it from treating the copied bytes as known
        // constants and folding the memcpy away.
        benchmark::DoNotOptimize(source.data());
        std::memcpy(out.data(), source.data(), size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["output_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Packs the record once to learn its output size, so the memcpy baseline copies exactly as many
// bytes as the packer produces. The lambda captures the record by value because benchmarks run
// later, in RunSpecifiedBenchmarks. By then the temporaries passed from main are gone.
template <class Record>
void register_pair(const char* name, const Record& record) {
    Bytes sized;
    record.pack(sized);
    const std::size_t size = sized.size();
    benchmark::RegisterBenchmark((std::string("pack/") + name).c_str(),
                                 [record](benchmark::State& s) { pack_repeatedly(s, record); });
    benchmark::RegisterBenchmark((std::string("memcpy/") + name).c_str(),
                                 [size](benchmark::State& s) { copy_repeatedly(s, size); });
}

}  // namespace

int main(int argc, char** argv) {
    // Initialize strips the flags it recognizes. Anything left over is reported, and the program
    // exits with 1 instead of running.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    register_pair("PlayerDescriptionEventData", full_player_description());
    register_pair("ObjectDescriptionData", full_object_description());
    // Runs only after both pairs are registered, so all four benchmarks are known to the flag
    // filter.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
