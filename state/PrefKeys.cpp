#include "state/PrefKeys.h"

#include "platform/core/Engine.h"
#include "platform/save/PreferenceStore.h"
#include "platform/save/Preferences.h"

namespace game::keys {
namespace {

// The mailbox values change every physics step while driving; they stay readable in the store,
// but on their own they are no progress worth a write to disk.
[[maybe_unused]] const bool kMailboxesMarked = [] {
  engine::Engine::AddCreatedHook([](engine::Engine&) {
    for (const char* key : {kBusSpeed, kJoyStickValX, kJoyStickValY}) engine::Preferences::Store().AddMailboxKey(key);
  });
  return true;
}();

}  // namespace
}  // namespace game::keys
