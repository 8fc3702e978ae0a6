#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>

#include "platform/core/Engine.h"

namespace engine {
namespace {

std::atomic<bool> gEcho{true};

// Lines written while no Engine exists (start-up, tests of a single room).
LogBuffer& Detached() {
  static LogBuffer buffer;
  return buffer;
}

LogBuffer& Current() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->GetLogBuffer() : Detached();
}

void Write(LogLine::Level level, std::string_view text) {
  Current().Append({level, std::string(text)});
  if (gEcho.load(std::memory_order_relaxed)) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLine::Level::Error ? "error: " : "", static_cast<int>(text.size()),
                 text.data());
  }
}

}  // namespace

void LogBuffer::Append(LogLine line) {
  std::lock_guard lock(mutex_);
  // Bounded so that a run that never drains (normal play) does not grow without end.
  constexpr size_t kMaxLines = 10000;
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
  lines_.push_back(std::move(line));
}

bool LogBuffer::FirstTime(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Bounded like the lines: past the cap every text counts as seen.
  constexpr size_t kMaxKeys = 10000;
  if (seen_.size() >= kMaxKeys) return false;
  return seen_.insert(key).second;
}

std::vector<LogLine> LogBuffer::Drain() {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out;
  out.swap(lines_);
  return out;
}

void LogBuffer::Adopt(LogBuffer& other) {
  for (LogLine& line : other.Drain()) Append(std::move(line));
}

void Log::Info(std::string_view text) {
  Write(LogLine::Level::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLine::Level::Error, text);
}

void Log::ErrorOnce(const std::string& text) {
  if (Current().FirstTime(text)) Write(LogLine::Level::Error, text);
}

std::vector<LogLine> Log::Drain() {
  return Current().Drain();
}

const std::vector<LogLine>& Log::Pending() {
  return Current().Lines();
}

void Log::SetEcho(bool echo) {
  gEcho.store(echo, std::memory_order_relaxed);
}

void Log::AdoptDetachedLines(LogBuffer& into) {
  into.Adopt(Detached());
}
void Log::ReturnLinesToDetached(LogBuffer& from) {
  Detached().Adopt(from);
}

}  // namespace engine
