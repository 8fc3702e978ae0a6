#include "platform/core/ObjectHandle.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace engine {
namespace detail {
namespace {

struct Slot {
  void* target = nullptr;
  uint32_t generation = 1;
};

// Scene objects and components live on the main thread only, so the table takes no lock.
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

uint32_t HandleSlots::Acquire(void* target) {
  SlotTable& table = Table();
  uint32_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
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

uint32_t HandleSlots::Generation(uint32_t index) {
  return Table().slots[index].generation;
}

void* HandleSlots::Lookup(uint32_t index, uint32_t generation) {
  const SlotTable& table = Table();
  if (index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[index];
  return slot.generation == generation ? slot.target : nullptr;
}

}  // namespace detail

ObjectHandle::ObjectHandle(GameObject* object) {
  if (object == nullptr) return;
  index_ = object->HandleSlot();
  generation_ = detail::HandleSlots::Generation(index_);
}

}  // namespace engine
