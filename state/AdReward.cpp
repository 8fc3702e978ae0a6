#include "state/AdReward.h"

#include <utility>

namespace game {

namespace {

struct Subscription {
  const void* owner = nullptr;
  AdReward::Listener listener;
};

Subscription& Current() {
  static Subscription subscription;
  return subscription;
}

}  // namespace

void AdReward::Subscribe(const void* owner, Listener listener) {
  Current() = {owner, std::move(listener)};
}

void AdReward::Unsubscribe(const void* owner) {
  if (Current().owner == owner) Current() = {};
}

void AdReward::Report(Outcome outcome) {
  // A copy: the listener may subscribe another or leave while it is told.
  Listener listener = Current().listener;
  if (listener) listener(outcome);
}

}  // namespace game
