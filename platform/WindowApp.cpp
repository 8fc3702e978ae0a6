#include <iostream>

#include "platform/App.h"

namespace engine {

int RunWindowed(const AppOptions& options) {
  // The window backend is not part of this build yet; play on headless.
  std::cerr << "coachline: no window backend in this build; running headless\n";
  return RunHeadless(options);
}

}  // namespace engine
