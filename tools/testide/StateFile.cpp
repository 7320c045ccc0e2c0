#include "StateFile.h"

#include <fstream>

#include "WinApi.h"

TStateFile::TStateFile(std::string FileName) : FileName_(std::move(FileName)) {
  if (!FileName_.empty()) Writer_ = std::thread(&TStateFile::Run, this);
}

TStateFile::~TStateFile() {
  if (!Writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> L(Lock_);
    Stop_ = true;
  }
  Changed_.notify_one();
  Writer_.join();
}

void TStateFile::Write(std::string Text) {
  if (!Writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> L(Lock_);
    Pending_ = std::move(Text);
    HasPending_ = true;
  }
  Changed_.notify_one();
}

void TStateFile::Run() {
  std::unique_lock<std::mutex> L(Lock_);
  for (;;) {
    Changed_.wait(L, [this] { return HasPending_ || Stop_; });
    // Asked to stop, the thread still writes what is pending.
    if (!HasPending_) return;
    std::string Text = std::move(Pending_);
    HasPending_ = false;
    L.unlock();
    WriteWhole(Text);
    L.lock();
  }
}

void TStateFile::WriteWhole(const std::string& Text) const {
  const std::string Temp = FileName_ + ".tmp";
  {
    std::ofstream F(Temp, std::ios::binary | std::ios::trunc);
    F << Text;
    F.close();
    if (!F) return;
  }
  MoveFileExA(Temp.c_str(), FileName_.c_str(), MOVEFILE_REPLACE_EXISTING);
}
