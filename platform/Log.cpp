/*
 * Sends each line to a buffer and, while echo is on, to standard error. Info and Error both go
 * through Write; Drain and Pending read the same shared state, so a drained line is gone for
 * Pending too.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::vector<LogLine> pending;
  bool echo = true;
};

// Made on first use, so static initialisers elsewhere can log as well.
LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLine::Level level, std::string_view text) {
  LogState& state = State();
  // Bounded so that a run that never drains (normal play) does not grow without end.
  constexpr size_t kMaxPending = 10000;
  if (state.pending.size() >= kMaxPending) state.pending.erase(state.pending.begin());
  state.pending.push_back({level, std::string(text)});
  if (state.echo) {
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", level == LogLine::Level::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
  }
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLine::Level::Info, text); }
void Log::Error(std::string_view text) { Write(LogLine::Level::Error, text); }

std::vector<LogLine> Log::Drain() {
  std::vector<LogLine> out;
  out.swap(State().pending);
  return out;
}

const std::vector<LogLine>& Log::Pending() { return State().pending; }

void Log::SetEcho(bool echo) { State().echo = echo; }

}  // namespace engine
