// libFuzzer target: the progress-file reader. Any bytes must load without a crash, a hang or a
// sanitizer report, and whatever loads must write out as a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::PreferenceStore;
  const std::string text(reinterpret_cast<const char*>(data), size);
  PreferenceStore store;
  const PreferenceStore::OpenResult result = store.LoadText(text);
  if (result == PreferenceStore::OpenResult::kSetAside && store.Size() != 0) std::abort();

  const std::string written = store.ToText();
  PreferenceStore again;
  if (again.LoadText(written) != PreferenceStore::OpenResult::kLoaded || again.Size() != store.Size() ||
      again.ToText() != written) {
    std::fprintf(stderr, "the written file does not read back the same:\n%s\n", written.c_str());
    std::abort();
  }
  engine::Log::Drain();
  return 0;
}
