// Ctrl+C and SIGTERM for a command that changes files: while a guard lives
// (in the program's own process only), the signals are counted instead of
// ending the process, so the command can stop between two files, save what
// it did and exit with 130. One guard at a time; main thread only.
#pragma once

namespace orvalin::cli {

inline constexpr int kExitInterrupted = 130;

class InterruptGuard {
 public:
  // `active` false (a command run in-process by a test) installs nothing.
  explicit InterruptGuard(bool active);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // Whether a signal came since the guard was made; safe from any thread.
  static bool Interrupted();

 private:
  bool active_;
};

}  // namespace orvalin::cli
