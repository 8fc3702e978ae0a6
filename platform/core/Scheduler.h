#pragma once

#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace engine {

class Component;

/// The delayed calls (an operation called by name after some scaled seconds, once or
/// repeating) and the timed routines of the components, resumed once per frame after the
/// updates. Owned by the Engine; components reach it through their Invoke/StartCoroutine.
class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  /// Calls operation `op` of `owner` after `delay` scaled seconds, then every `rate` seconds
  /// (`rate` < 0: once). An operation that does not exist, or that needs an argument, is a
  /// logged error and nothing is scheduled.
  void AddInvoke(Component* owner, std::string op, float delay, float rate);
  void CancelInvokes(const Component* owner);
  bool HasInvokes(const Component* owner) const;
  /// Runs `routine` to its first wait at once, then resumes it when its wait is over.
  void AddRoutine(Component* owner, Routine routine);
  /// Ends the routines of `owner`. A routine that is running at this moment (it switched its
  /// own object off) is freed once it has suspended, never under its own feet.
  void StopRoutines(const Component* owner);
  /// Drops everything scheduled by a component that is going away.
  void ForgetComponent(const Component* owner);
  /// Runs the delayed calls that fall due, then the routines whose wait is over.
  void Run();

 private:
  struct Invoke {
    Component* owner;
    std::string op;
    double due;  // scaled seconds
    float rate;  // < 0: once
    bool cancelled = false;
  };
  struct RoutineEntry {
    Component* owner;
    Routine::Handle handle;
    bool running = false;  // inside its resume() right now
    bool stopped = false;  // stopped while running: free once it suspends
  };

  void Resume(size_t index);

  const Clock& clock_;
  std::vector<Invoke> invokes_;
  std::vector<RoutineEntry> routines_;
};

}  // namespace engine
