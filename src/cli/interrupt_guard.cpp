/*
 * Counts SIGINT and SIGTERM in one process-wide atomic while an active guard lives. The previous
 * handlers are saved so the destructor can put them back. Interrupted only reads the counter,
 * which each construction resets.
 */
#include "interrupt_guard.h"

#include <signal.h>

#include <atomic>

namespace orvalin::cli {
namespace {

std::atomic<int> g_interrupts{0};
struct sigaction g_previous_int {};
struct sigaction g_previous_term {};

extern "C" void CountInterrupt(int) { g_interrupts.fetch_add(1); }

}  // namespace

InterruptGuard::InterruptGuard(bool active) : active_(active) {
  // This reset happens even for an inactive guard, so Interrupted stays false for an in-process
  // run.
  g_interrupts.store(0);
  if (!active_) return;
  struct sigaction handler {};
  handler.sa_handler = CountInterrupt;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGINT, &handler, &g_previous_int);
  sigaction(SIGTERM, &handler, &g_previous_term);
}

InterruptGuard::~InterruptGuard() {
  if (!active_) return;
  sigaction(SIGINT, &g_previous_int, nullptr);
  sigaction(SIGTERM, &g_previous_term, nullptr);
}

bool InterruptGuard::Interrupted() { return g_interrupts.load() > 0; }

}  // namespace orvalin::cli
