#include "StateFile.h"

#include <chrono>
#include <fstream>

#include "WinApi.h"

namespace {

// After each write the thread rests this long: the texts handed over
// meanwhile are one write at its end. Every write asks the system (under
// Wine: its one server process) for several calls, which the IDE's own
// thread would otherwise queue behind in a burst of changes.
constexpr std::chrono::milliseconds Rest(10);

}  // namespace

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
    // A thread that rests looks again at the end of its rest.
    if (!Idle_) return;
  }
  Changed_.notify_one();
}

void TStateFile::Run() {
  std::unique_lock<std::mutex> L(Lock_);
  for (;;) {
    Idle_ = true;
    Changed_.wait(L, [this] { return HasPending_ || Stop_; });
    Idle_ = false;
    // Asked to stop, the thread still writes what is pending.
    if (!HasPending_) return;
    std::string Text = std::move(Pending_);
    HasPending_ = false;
    L.unlock();
    WriteWhole(Text);
    L.lock();
    Changed_.wait_for(L, Rest, [this] { return Stop_; });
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
