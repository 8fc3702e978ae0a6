#include "platform/core/ObjectHandle.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace engine {
namespace {

struct Slot {
  GameObject* object = nullptr;
  uint32_t generation = 1;
};

// Scene objects live on the main thread only, so the table takes no lock.
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

ObjectHandle::ObjectHandle(GameObject* object) {
  if (object == nullptr) return;
  index_ = object->handleSlot_;
  generation_ = Table().slots[index_].generation;
}

GameObject* ObjectHandle::Get() const {
  if (generation_ == 0) return nullptr;
  const SlotTable& table = Table();
  if (index_ >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[index_];
  return slot.generation == generation_ ? slot.object : nullptr;
}

uint32_t ObjectHandle::Acquire(GameObject* object) {
  SlotTable& table = Table();
  uint32_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  table.slots[index].object = object;
  return index;
}

void ObjectHandle::Release(uint32_t index) {
  SlotTable& table = Table();
  Slot& slot = table.slots[index];
  slot.object = nullptr;
  // Every handle to the old object now reads null; 0 is skipped, it means "never set".
  if (++slot.generation == 0) slot.generation = 1;
  table.free.push_back(index);
}

}  // namespace engine
