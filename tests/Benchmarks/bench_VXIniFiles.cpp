// The INI engine against SimpleIni and against inih filling hash maps: loading
// a large file and reading every key, random lookups, lookups as one section
// grows, adding keys, and keys that hash alike under a weak hash.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "IniBenchData.h"
#include "VXIniFiles.h"

using namespace vxbench;

namespace {

constexpr int RandomLookups = 200000;
constexpr int SectionLookups = 10000;

// Count keys drawn at random (fixed seed) from the file's keys.
std::vector<const TIniKey*> RandomKeys(const TIniFile& F, int Count) {
  std::mt19937 Random(12);
  std::uniform_int_distribution<size_t> Pick(0, F.Keys.size() - 1);
  std::vector<const TIniKey*> Keys;
  for (int I = 0; I < Count; ++I) Keys.push_back(&F.Keys[Pick(Random)]);
  return Keys;
}

const TIniFile& FileOf(int64_t Which) { return Which == 0 ? BigIniFile() : TenKeyIniFile(); }

// ---- Load and read every key once -------------------------------------------

void BM_LoadEveryKey_VX(benchmark::State& State) {
  const TIniFile& F = BigIniFile();
  const bool MatchCase = State.range(0) != 0;
  for (auto _ : State) {
    TMemIniFile Ini(F.Path);
    if (MatchCase) Ini.SetMatchCase(true);
    for (const TIniKey& K : F.Keys) benchmark::DoNotOptimize(Ini.GetString(K.Section, K.Key, ""));
  }
  State.SetBytesProcessed(State.iterations() * F.Bytes);
}

void BM_LoadEveryKey_SimpleIni(benchmark::State& State) {
  const TIniFile& F = BigIniFile();
  for (auto _ : State) {
    CSimpleIniA Ini;
    if (Ini.LoadFile(F.Path.c_str()) < 0) State.SkipWithError("SimpleIni cannot load");
    for (const TIniKey& K : F.Keys)
      benchmark::DoNotOptimize(std::string(Ini.GetValue(K.Section.c_str(), K.Key.c_str(), "")));
  }
  State.SetBytesProcessed(State.iterations() * F.Bytes);
}

void BM_LoadEveryKey_Inih(benchmark::State& State) {
  const TIniFile& F = BigIniFile();
  for (auto _ : State) {
    const TInihSections Ini = InihLoad(F.Path);
    for (const TIniKey& K : F.Keys) benchmark::DoNotOptimize(InihGet(Ini, K.Section, K.Key, ""));
  }
  State.SetBytesProcessed(State.iterations() * F.Bytes);
}

BENCHMARK(BM_LoadEveryKey_VX)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEveryKey_SimpleIni)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEveryKey_Inih)->Unit(benchmark::kMillisecond);

// ---- Random lookups after loading (case-sensitive) --------------------------

void BM_RandomLookups_VX(benchmark::State& State) {
  const TIniFile& F = FileOf(State.range(0));
  TMemIniFile Ini(F.Path);
  Ini.SetMatchCase(true);
  const std::vector<const TIniKey*> Keys = RandomKeys(F, RandomLookups);
  for (auto _ : State)
    for (const TIniKey* K : Keys) benchmark::DoNotOptimize(Ini.GetString(K->Section, K->Key, ""));
}

void BM_RandomLookups_Inih(benchmark::State& State) {
  const TIniFile& F = FileOf(State.range(0));
  const TInihSections Ini = InihLoad(F.Path);
  const std::vector<const TIniKey*> Keys = RandomKeys(F, RandomLookups);
  for (auto _ : State)
    for (const TIniKey* K : Keys) benchmark::DoNotOptimize(InihGet(Ini, K->Section, K->Key, ""));
}

// file: 0 = 8.2 MB, 1 = ten keys
BENCHMARK(BM_RandomLookups_VX)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomLookups_Inih)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- Lookups as one section grows -------------------------------------------

const TIniFile& OneSectionFile(int64_t Keys) {
  static std::unique_ptr<TIniFile> Files[8];
  int Slot = 0;
  for (int64_t N = 1000; N < Keys; N *= 10) ++Slot;
  if (!Files[Slot])
    Files[Slot].reset(new TIniFile(MakeIniFile("one" + std::to_string(Keys) + ".ini", 1,
                                               static_cast<int>(Keys))));
  return *Files[Slot];
}

void BM_SectionLookup_VX(benchmark::State& State) {
  const TIniFile& F = OneSectionFile(State.range(0));
  TMemIniFile Ini(F.Path);
  Ini.SetMatchCase(true);
  const std::vector<const TIniKey*> Keys = RandomKeys(F, SectionLookups);
  for (auto _ : State)
    for (const TIniKey* K : Keys) benchmark::DoNotOptimize(Ini.GetString(K->Section, K->Key, ""));
}

void BM_SectionLookup_Inih(benchmark::State& State) {
  const TIniFile& F = OneSectionFile(State.range(0));
  const TInihSections Ini = InihLoad(F.Path);
  const std::vector<const TIniKey*> Keys = RandomKeys(F, SectionLookups);
  for (auto _ : State)
    for (const TIniKey* K : Keys) benchmark::DoNotOptimize(InihGet(Ini, K->Section, K->Key, ""));
}

BENCHMARK(BM_SectionLookup_VX)->ArgName("keys")->RangeMultiplier(10)->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionLookup_Inih)->ArgName("keys")->RangeMultiplier(10)->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);

// ---- Adding keys ------------------------------------------------------------

void BM_SetNewKeys_VX(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  std::vector<std::string> Keys;
  for (int I = 0; I < N; ++I) Keys.push_back("Key" + std::to_string(I));
  for (auto _ : State) {
    TMemIniFile Ini("");
    Ini.SetMatchCase(true);
    for (const std::string& K : Keys) Ini.SetString("Section", K, "value");
  }
}

// The same keys into a hash map, as inih's handler stores them.
void BM_SetNewKeys_Map(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  std::vector<std::string> Keys;
  for (int I = 0; I < N; ++I) Keys.push_back("Key" + std::to_string(I));
  for (auto _ : State) {
    TInihSections Map;
    for (const std::string& K : Keys) Map["Section"][K] = "value";
  }
}

BENCHMARK(BM_SetNewKeys_Map)->ArgName("keys")->Arg(1000)->Arg(256000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetNewKeys_VX)->ArgName("keys")->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)
    ->Arg(256000)->Unit(benchmark::kMillisecond);

// ---- Keys whose weak hash agrees in its low bits ----------------------------

// 50,000 keys of 13 bytes loaded and each looked up once; shared: they all end
// in "Last", else they end in their number.
void BM_SameSuffixKeys_VX(benchmark::State& State) {
  const bool Shared = State.range(0) != 0;
  std::vector<std::string> Keys;
  for (int I = 0; I < 50000; ++I)
    Keys.push_back(Shared ? "Item" + Padded(I, 5) + "Last" : "LastItem" + Padded(I, 5));
  TStringList Lines;
  Lines.Add("[Keys]");
  for (const std::string& K : Keys) Lines.Add(K + "=1");
  for (auto _ : State) {
    TMemIniFile Ini("");
    Ini.FromLines(Lines);
    for (const std::string& K : Keys) benchmark::DoNotOptimize(Ini.GetString("Keys", K, ""));
  }
}

BENCHMARK(BM_SameSuffixKeys_VX)->ArgName("shared")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TFigure> Figures = {
      {"8.2 MB: load + every key once, vs SimpleIni", "BM_LoadEveryKey_VX/case:0",
       "BM_LoadEveryKey_SimpleIni", 1 / 1.5},
      {"the same, case-sensitive, vs inih into unordered_map", "BM_LoadEveryKey_VX/case:1",
       "BM_LoadEveryKey_Inih", 1 / 1.2},
      {"8.2 MB: 200k random lookups, vs inih map", "BM_RandomLookups_VX/file:0",
       "BM_RandomLookups_Inih/file:0", 1.0},
      {"10 keys: 200k random lookups, vs inih map", "BM_RandomLookups_VX/file:1",
       "BM_RandomLookups_Inih/file:1", 1.0},
      {"one lookup, 1k keys in one section, vs inih map", "BM_SectionLookup_VX/keys:1000",
       "BM_SectionLookup_Inih/keys:1000", 0, SectionLookups, SectionLookups},
      {"one lookup, 1M keys in one section, vs inih map", "BM_SectionLookup_VX/keys:1000000",
       "BM_SectionLookup_Inih/keys:1000000", 0, SectionLookups, SectionLookups},
      {"lookup cost 1k -> 1M keys in one section, vs inih map's",
       "BM_SectionLookup_VX/keys:1000000", "BM_SectionLookup_Inih/keys:1000000", 1.0, 1, 1,
       "BM_SectionLookup_VX/keys:1000", "BM_SectionLookup_Inih/keys:1000"},
      {"SetString per new key 1k -> 256k keys, vs a hash map's", "BM_SetNewKeys_VX/keys:256000",
       "BM_SetNewKeys_Map/keys:256000", 1.0, 256000, 256000, "BM_SetNewKeys_VX/keys:1000",
       "BM_SetNewKeys_Map/keys:1000", 1000},
      {"50k keys sharing their last 4 bytes: load + each once", "BM_SameSuffixKeys_VX/shared:1",
       "", 1.0},
      {"  the same vs keys of distinct endings", "BM_SameSuffixKeys_VX/shared:1",
       "BM_SameSuffixKeys_VX/shared:0", 1.5},
  };
  return RunBenchmarks(argc, argv, Figures);
}
