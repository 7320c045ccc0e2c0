// A fresh, empty folder for one test, removed with everything in it when the
// object goes. Both builds: under Wine it lies in the Windows temp folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

class TTestDir {
 public:
  TTestDir() {
    std::random_device R;
    Dir_ = std::filesystem::temp_directory_path() /
           ("vxtest-" + std::to_string(R()) + "-" + std::to_string(R()));
    std::filesystem::create_directories(Dir_);
  }
  ~TTestDir() {
    std::error_code E;
    std::filesystem::remove_all(Dir_, E);
  }
  TTestDir(const TTestDir&) = delete;
  TTestDir& operator=(const TTestDir&) = delete;

  std::string Path(const std::string& Name) const { return (Dir_ / Name).string(); }

  // Writes Bytes to the file Name (byte for byte) and gives its path; by
  // default a one-line unit.
  std::string Write(const std::string& Name, const std::string& Bytes = "unit x;\n") const {
    std::ofstream F(Dir_ / Name, std::ios::binary | std::ios::trunc);
    F.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Path(Name);
  }

  // Makes the folder Name inside and gives its path.
  std::string Dir(const std::string& Name) const {
    std::filesystem::create_directories(Dir_ / Name);
    return Path(Name);
  }

  // The bytes of a file, read with the standard library (not with the code
  // under test).
  static std::string Read(const std::string& FileName) {
    std::ifstream F(FileName, std::ios::binary);
    std::ostringstream S;
    S << F.rdbuf();
    return S.str();
  }

 private:
  std::filesystem::path Dir_;
};
