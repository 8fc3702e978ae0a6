#include "platform/app/AdsCommands.h"

#include <cmath>

#include "platform/packages/adscreen/AdScreen.h"
#include "platform/packages/mobileads/MobileAds.h"
#include "platform/packages/videoads/VideoAds.h"

namespace engine {
namespace {

constexpr const char* kUsage =
    "usage: ads fill admob banner|interstitial|rewarded 0|1 | ads fill vexlo PLACEMENT 0|1 | ads delay S | "
    "ads close | ads state";

Json Fail(Json reply, const std::string& error) {
  reply["ok"] = false;
  reply["error"] = error;
  return reply;
}

Json Fill(const std::vector<std::string>& w, Json reply) {
  if (w.size() != 5 || (w[4] != "0" && w[4] != "1")) return Fail(reply, kUsage);
  const bool fills = w[4] == "1";
  if (w[2] == "admob") {
    if (!mobileads::MobileAds::SetFill(w[3], fills)) return Fail(reply, "admob has no ad kind '" + w[3] + "'");
  } else if (w[2] == "vexlo") {
    if (!videoads::VideoAds::SetPlacementFill(w[3], fills)) return Fail(reply, "vexlo has no placement '" + w[3] + "'");
  } else {
    return Fail(reply, "unknown network '" + w[2] + "' (admob or vexlo)");
  }
  reply["ok"] = true;
  return reply;
}

Json Delay(const std::vector<std::string>& w, Json reply) {
  double seconds = -1.0;
  try {
    size_t used = 0;
    if (w.size() == 3) seconds = std::stod(w[2], &used);
    if (used != w[2].size()) seconds = -1.0;
  } catch (const std::exception&) {
    seconds = -1.0;
  }
  if (!std::isfinite(seconds) || seconds < 0.0) return Fail(reply, "usage: ads delay S (seconds, 0 or more)");
  mobileads::MobileAds::SetLoadDelay(seconds);
  videoads::VideoAds::SetLoadDelay(seconds);
  reply["ok"] = true;
  return reply;
}

Json Close(Json reply) {
  adscreen::AdScreen* screen = adscreen::AdScreen::Find();
  std::optional<std::string> closed = screen ? screen->Close() : std::nullopt;
  // The close events reach their handlers before the next command looks.
  mobileads::MobileAds::DeliverDueEvents();
  reply["ok"] = true;
  reply["closed"] = closed ? Json(*closed) : Json(nullptr);
  return reply;
}

Json State(Json reply) {
  const mobileads::MobileAds::State admob = mobileads::MobileAds::GetState();
  adscreen::AdScreen* screen = adscreen::AdScreen::Find();
  const std::optional<std::string> covering = screen ? screen->GetCovering() : std::nullopt;
  Json vexlo = Json::object();
  for (const auto& [placement, ready] : videoads::VideoAds::GetReadiness()) vexlo[placement] = ready;
  reply["ok"] = true;
  reply["banner"] = admob.banner ? Json(mobileads::PositionName(*admob.banner)) : Json(nullptr);
  reply["bannerShown"] = admob.bannerShown;
  reply["interstitialLoaded"] = admob.interstitialLoaded;
  reply["rewardedLoaded"] = admob.rewardedLoaded;
  reply["fullscreen"] = covering ? Json(*covering) : Json(nullptr);
  reply["vexloReady"] = vexlo;
  return reply;
}

}  // namespace

Json RunAdsCommand(const std::vector<std::string>& w) {
  Json reply{{"cmd", "ads"}};
  if (w.size() < 2) return Fail(reply, kUsage);
  if (w[1] == "fill") return Fill(w, reply);
  if (w[1] == "delay") return Delay(w, reply);
  if (w[1] == "close" && w.size() == 2) return Close(reply);
  if (w[1] == "state" && w.size() == 2) return State(reply);
  return Fail(reply, kUsage);
}

}  // namespace engine
