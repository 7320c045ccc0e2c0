// The benchmarks' scratch folder and the files they write into it.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxbench {

// A folder of its own under the system's temporary folder, removed at exit.
inline const std::filesystem::path& BenchFolder() {
  struct TFolder {
    TFolder() {
      std::string Template = (std::filesystem::temp_directory_path() / "vxbench.XXXXXX").string();
      if (!mkdtemp(Template.data())) std::abort();
      Path = Template;
    }
    ~TFolder() {
      std::error_code Ignored;
      std::filesystem::remove_all(Path, Ignored);
    }
    std::filesystem::path Path;
  };
  static const TFolder Folder;
  return Folder.Path;
}

inline void WriteText(const std::string& Path, const std::string& Text) {
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F || std::fwrite(Text.data(), 1, Text.size(), F) != Text.size() || std::fclose(F) != 0)
    std::abort();
}

}  // namespace vxbench
