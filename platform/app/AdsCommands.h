#pragma once

#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace engine {

/// The automation command `ads fill|delay|close|state ...` on the simulated ad networks; `words`
/// is the whole command line split into words (words[0] == "ads"). Returns the reply.
Json RunAdsCommand(const std::vector<std::string>& words);

}  // namespace engine
