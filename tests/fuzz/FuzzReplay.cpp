// A fuzz target's main outside the fuzz build: runs the target once on every
// file given, and on every file of every folder given (a seed corpus), so
// that the corpus is replayed as a regression test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    if (fs::is_directory(argv[I])) {
      for (const fs::directory_entry& E : fs::directory_iterator(argv[I]))
        if (E.is_regular_file()) Inputs.push_back(E.path());
    } else {
      Inputs.push_back(argv[I]);
    }
  }
  std::sort(Inputs.begin(), Inputs.end());
  if (Inputs.empty()) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER|INPUT...: no input found\n", argv[0]);
    return 2;
  }
  for (const fs::path& P : Inputs) {
    std::ifstream F(P, std::ios::binary);
    if (!F) {
      std::fprintf(stderr, "cannot read %s\n", P.c_str());
      return 2;
    }
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(F)),
                                  std::istreambuf_iterator<char>());
    // An exactly sized heap copy, as libFuzzer gives it (not null, even when
    // empty): reading past it is seen.
    std::unique_ptr<uint8_t[]> Data(new uint8_t[Bytes.size()]);
    std::copy(Bytes.begin(), Bytes.end(), Data.get());
    LLVMFuzzerTestOneInput(Data.get(), Bytes.size());
  }
  std::printf("%zu inputs replayed\n", Inputs.size());
  return 0;
}
