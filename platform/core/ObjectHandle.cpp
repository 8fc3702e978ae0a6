#include "platform/core/ObjectHandle.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace engine {
namespace detail {
namespace {

// Scene objects and components live on the main thread only, so the table takes no lock.
struct SlotTable {
  std::vector<HandleSlots::Slot> slots;
  std::vector<uint32_t> free;
};

SlotTable& Table() {
  // Never freed: objects and references may outlive every other static at exit.
  static SlotTable& table = *new SlotTable;
  return table;
}

}  // namespace

HandleSlots::Slot* HandleSlots::slots_ = nullptr;
uint32_t HandleSlots::count_ = 0;

uint32_t HandleSlots::Acquire(void* target) {
  SlotTable& table = Table();
  uint32_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
    slots_ = table.slots.data();
    count_ = static_cast<uint32_t>(table.slots.size());
  }
  table.slots[index].target = target;
  return index;
}

void HandleSlots::Release(uint32_t index) {
  SlotTable& table = Table();
  Slot& slot = table.slots[index];
  slot.target = nullptr;
  // Every reference to the old holder now reads null; 0 is skipped, it means "never set".
  if (++slot.generation == 0) slot.generation = 1;
  table.free.push_back(index);
}

}  // namespace detail

ObjectHandle::ObjectHandle(GameObject* object) {
  if (object == nullptr) return;
  index_ = object->HandleSlot();
  generation_ = detail::HandleSlots::Generation(index_);
}

}  // namespace engine
