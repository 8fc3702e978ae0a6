/*
 * Hands out scenery serials from one shared atomic counter, starting at 1.
 */
#include "platform/render/StaticScenery.h"

#include <atomic>

namespace engine {

uint64_t StaticScenery::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

COACHLINE_COMPONENT(StaticScenery);

}  // namespace engine
