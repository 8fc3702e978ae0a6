// The automation commands of the simulated ad networks: `ads fill`, `ads delay`, `ads close`,
// `ads state`.
#include <cmath>

#include "platform/app/Automation.h"
#include "platform/packages/adscreen/AdScreen.h"
#include "platform/packages/mobileads/MobileAds.h"
#include "platform/packages/videoads/VideoAds.h"

namespace engine {
namespace {

// The table demands exactly three arguments, so network, ad kind and the 0 or 1 all exist here.
// The setters return false for a kind or placement they do not know, which becomes the error
// reply.
Json Fill(Automation&, const CommandArgs& w) {
  const std::string &network = w[0], &kind = w[1];
  if (w[2] != "0" && w[2] != "1") return Automation::Fail({}, Automation::UsageError("ads"));
  const bool fills = w[2] == "1";
  if (network == "admob") {
    if (!mobileads::MobileAds::SetFill(kind, fills)) return Automation::Fail({}, "admob has no ad kind '" + kind + "'");
  } else if (network == "vexlo") {
    if (!videoads::VideoAds::SetPlacementFill(kind, fills)) {
      return Automation::Fail({}, "vexlo has no placement '" + kind + "'");
    }
  } else {
    return Automation::Fail({}, "unknown network '" + network + "' (admob or vexlo)");
  }
  return Automation::Ok();
}

Json Delay(Automation&, const CommandArgs& w) {
  double seconds = -1.0;
  try {
    size_t used = 0;
    seconds = std::stod(w[0], &used);
    // stod reads `2s` as 2 and stops, so the characters used must cover the whole word. Each
    // failure leaves -1, which the one check below refuses along with negative, infinite and NaN
    // input.
    if (used != w[0].size()) seconds = -1.0;
  } catch (const std::exception&) {
    seconds = -1.0;
  }
  if (!std::isfinite(seconds) || seconds < 0.0) return Automation::Fail({}, "expected seconds, 0 or more");
  mobileads::MobileAds::SetLoadDelay(seconds);
  videoads::VideoAds::SetLoadDelay(seconds);
  return Automation::Ok();
}

// Without an ad screen, or when its Close returns nothing, `closed` is null and the reply is still
// a success.
Json Close(Automation&, const CommandArgs&) {
  adscreen::AdScreen* screen = adscreen::AdScreen::Find();
  const std::optional<std::string> closed = screen ? screen->Close() : std::nullopt;
  // The close events reach their handlers before the next command looks.
  mobileads::MobileAds::DeliverDueEvents();
  return Automation::Ok({{"closed", closed ? Json(*closed) : Json(nullptr)}});
}

Json State(Automation&, const CommandArgs&) {
  const mobileads::MobileAds::State admob = mobileads::MobileAds::GetState();
  adscreen::AdScreen* screen = adscreen::AdScreen::Find();
  const std::optional<std::string> covering = screen ? screen->GetCovering() : std::nullopt;
  // Made as an object from the start, so that an empty list of placements is written as {} and not
  // as null.
  Json vexlo = Json::object();
  for (const auto& [placement, ready] : videoads::VideoAds::GetReadiness()) vexlo[placement] = ready;
  return Automation::Ok({{"banner", admob.banner ? Json(mobileads::PositionName(*admob.banner)) : Json(nullptr)},
                         {"bannerShown", admob.bannerShown},
                         {"interstitialLoaded", admob.interstitialLoaded},
                         {"rewardedLoaded", admob.rewardedLoaded},
                         {"fullscreen", covering ? Json(*covering) : Json(nullptr)},
                         {"vexloReady", vexlo}});
}

// Adds the commands while statics are initialised; the constant itself is not read, hence the
// attribute. The table is built on first use, so the order of initialisers between sources does
// not matter.
[[maybe_unused]] const bool kAdded = Automation::AddCommands({
    {"ads", "fill", 3, 3, "ads fill admob|vexlo KIND 0|1", Fill},
    {"ads", "delay", 1, 1, "ads delay S", Delay},
    {"ads", "close", 0, 0, "ads close", Close},
    {"ads", "state", 0, 0, "ads state", State},
});

}  // namespace
}  // namespace engine
