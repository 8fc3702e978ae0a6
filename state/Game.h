#pragma once

// The engine services every game component uses. Game code lives in namespace `game` and
// reaches the engine layer only through platform/ interfaces.
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/MeshRenderer.h"
#include "platform/Preferences.h"
#include "platform/RectTransform.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace game {
using namespace engine;
}  // namespace game
