#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The engine's log goes to the tests' own buffers; echo only when asked.
  engine::Log::SetEcho(std::getenv("COACHLINE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
