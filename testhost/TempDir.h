// A folder of real files for one test, removed again at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TTempDir {
 public:
  TTempDir() {
    std::random_device R;
    Path_ = std::filesystem::temp_directory_path() /
            ("vxtest-" + std::to_string(R()) + "-" + std::to_string(R()));
    std::filesystem::create_directories(Path_);
  }
  ~TTempDir() {
    std::error_code E;
    std::filesystem::remove_all(Path_, E);
  }
  // The full name of Name inside the folder.
  std::string File(const std::string& Name) const { return (Path_ / Name).string(); }
  // Writes a file of that name and gives its full name.
  std::string Write(const std::string& Name, const std::string& Text = "unit x;\n") const {
    std::ofstream(Path_ / Name, std::ios::binary) << Text;
    return File(Name);
  }
  std::string Dir(const std::string& Name) const {
    std::filesystem::create_directories(Path_ / Name);
    return File(Name);
  }

 private:
  std::filesystem::path Path_;
};
