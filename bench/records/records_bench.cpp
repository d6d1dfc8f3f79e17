// Parsing an ended-raid list of 10 raids x 2,000 history entries into records,
// next to nlohmann's own parse of the same text (the floor for our reader).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "net/records.h"

namespace {

using namespace Zenfold;

// Builds the text with the project's own writer from the record type that ParseRecord fills, so
// the input follows the record's fields without a separate fixture to maintain.
std::string MakeEndRaidListText() {
  GetEndRaidListApiResponse response;
  for (int r = 0; r < 10; ++r) {
    GetEndRaidListApiResponse::EndRaidResponseData raid;
    raid.raidId = r + 1;
    raid.name = "灼熱の竜 討伐戦";
    raid.enemyId = 101;
    raid.enemyName = "炎竜イグニス";
    raid.enemyHp = 50000;
    raid.startDateTime = "2024/05/01 12:30:00";
    raid.rank = r + 1;
    raid.resourceId = "101";
    for (int k = 0; k < 5; ++k) raid.rewards.push_back({3001, "鉄鉱石", 3, k + 1, 2, "武器の強化に使う硬い鉱石。", "iconF010", 0});
    raid.hp = 420;
    raid.weapon.name = "炎の剣";
    raid.weapon.weaponId = 1004;
    raid.weapon.materials.push_back({3001, 3, "鉄鉱石", "iconF010", "硬い鉱石", "iconF010"});
    raid.armors.resize(4);
    // Varies the values in a fixed pattern, so every run parses the same text: i = 0 gives {1, 10,
    // 2} and i = 1 gives {2, 47, 1}. The middle value stays within 10 to 909, and the last is 2 on
    // every seventh entry.
    for (int i = 0; i < 2000; ++i) raid.history.push_back({1 + i % 3, 10 + (i * 37) % 900, 1 + (i % 7 == 0)});
    response.raids.push_back(std::move(raid));
  }
  return ToJsonText(response);
}

// Built on the first call and then shared. The benchmarks that parse it call this before their
// loops, so building it is not timed.
const std::string& Text() {
  static const std::string text = MakeEndRaidListText();
  return text;
}

void BM_ParseEndRaidListRecords(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // A new record each time, so no iteration reuses the vectors of the last one; freeing it is
    // part of the measured time.
    GetEndRaidListApiResponse out;
    bool ok = ParseRecord(text, out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.raids.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseEndRaidListRecords)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseOnly(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);

// ordered_json keeps the keys in insertion order, where the default json type sorts them, so this
// shows what the choice of object container costs.
void BM_NlohmannOrderedParseOnly(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    auto json = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(json);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannOrderedParseOnly)->Unit(benchmark::kMillisecond);

void BM_WriteEndRaidList(benchmark::State& state) {
  GetEndRaidListApiResponse in;
  // Parsed once outside the loop, so only the writing is timed.
  ParseRecord(Text(), in);
  for (auto _ : state) {
    std::string text = ToJsonText(in);
    benchmark::DoNotOptimize(text.data());
  }
  // Counts the source text's size as the output's, which relies on parsing and writing again
  // giving a text of the same length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}
BENCHMARK(BM_WriteEndRaidList)->Unit(benchmark::kMillisecond);

}  // namespace
