#include "platform/bus_error_guard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>
#include <mutex>

namespace orvalin {
namespace {

struct GuardFrame {
  sigjmp_buf jump;
  std::uintptr_t begin;
  std::uintptr_t end;
};

// Initialised statically, so reading it inside the handler is safe.
constinit thread_local GuardFrame* t_guard = nullptr;
struct sigaction g_previous_action {};

void OnBusError(int signal_number, siginfo_t* info, void* context) {
  GuardFrame* const guard = t_guard;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // si_code > 0: raised by a fault, not sent by kill().
  if (guard != nullptr && info->si_code > 0 && address >= guard->begin && address < guard->end) {
    t_guard = nullptr;
    siglongjmp(guard->jump, 1);
  }
  if ((g_previous_action.sa_flags & SA_SIGINFO) != 0 && g_previous_action.sa_sigaction != nullptr) {
    g_previous_action.sa_sigaction(signal_number, info, context);
    return;
  }
  const auto previous = g_previous_action.sa_handler;
  if (previous == SIG_IGN && info->si_code <= 0) return;
  if (previous != SIG_DFL && previous != SIG_IGN) {
    previous(signal_number);
    return;
  }
  // The default action: a fault recurs when the handler returns, a sent signal
  // is raised again; either way the program ends as if never guarded.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  if (info->si_code <= 0) raise(signal_number);
}

void InstallHandler() {
  sigaction(SIGBUS, nullptr, &g_previous_action);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

bool RunWithBusErrorGuard(const void* begin, std::size_t length, const std::function<void()>& body) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandler);
  GuardFrame guard;
  guard.begin = reinterpret_cast<std::uintptr_t>(begin);
  guard.end = guard.begin + length;
  // Saves the signal mask, so SIGBUS is unblocked again after a jump.
  if (sigsetjmp(guard.jump, 1) != 0) return false;
  t_guard = &guard;
  try {
    body();
  } catch (...) {
    t_guard = nullptr;  // never leave a dead frame as the jump target
    throw;
  }
  t_guard = nullptr;
  return true;
}

}  // namespace orvalin
