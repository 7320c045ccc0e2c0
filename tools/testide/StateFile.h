// The test IDE's state file, written by a thread of its own: the IDE's thread
// only hands the text over and goes on, so that no request waits for the
// disk. The thread writes the newest text it has been given (texts handed
// over while it writes, or rests after a write, replace one another), whole
// under another name, then renamed into place: a reader sees the newest text
// or an earlier one, never half of one.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TStateFile {
 public:
  // No file and no thread for an empty name.
  explicit TStateFile(std::string FileName);
  // Writes the text still pending, then ends the thread.
  ~TStateFile();
  TStateFile(const TStateFile&) = delete;
  TStateFile& operator=(const TStateFile&) = delete;

  // Hands Text over to be written; returns at once.
  void Write(std::string Text);

 private:
  std::string FileName_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  std::string Pending_;
  bool HasPending_ = false;
  bool Idle_ = false;  // the thread waits for a text
  bool Stop_ = false;
  std::thread Writer_;

  void Run();
  void WriteWhole(const std::string& Text) const;
};
