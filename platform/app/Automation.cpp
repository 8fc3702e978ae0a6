#include "platform/app/Automation.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <regex>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/save/PreferenceStore.h"
#include "platform/save/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace engine {
namespace {

constexpr double kDefaultUntilSeconds = 10.0;

Json Fail(Json reply, const std::string& error) {
  reply["ok"] = false;
  reply["error"] = error;
  return reply;
}

Json Vec3Json(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

bool ParseDouble(const std::string& word, double& out) {
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    return used == word.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseInt(const std::string& word, long long& out) {
  try {
    size_t used = 0;
    out = std::stoll(word, &used);
    return used == word.size();
  } catch (const std::exception&) {
    return false;
  }
}

/// A script word as JSON: true/false/null, a number, else the text.
Json WordToJson(const std::string& word) {
  if (word == "true") return true;
  if (word == "false") return false;
  if (word == "null") return nullptr;
  long long i = 0;
  if (ParseInt(word, i)) return i;
  double d = 0;
  if (ParseDouble(word, d)) return d;
  return word;
}

bool Compare(const Json& value, const std::string& op, const Json& expected) {
  if (value.is_number() && expected.is_number()) {
    const double a = value.get<double>(), b = expected.get<double>();
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    return false;
  }
  // Non-numbers compare as equal or not; strings also by their text.
  const bool equal = value == expected || (value.is_string() && value.get<std::string>() == expected.dump()) ||
                     (expected.is_string() && value.dump() == expected.get<std::string>());
  if (op == "==") return equal;
  if (op == "!=") return !equal;
  return false;
}

Component* FirstComponentOfType(Engine& engine, std::string_view type) {
  Component* found = nullptr;
  engine.ForEachScene([&](Scene& scene) {
    if (found) return;
    for (Component* c : scene.GetComponents()) {
      if (c && c->GetClass().IsA(type)) {
        found = c;
        return;
      }
    }
  });
  return found;
}

// Keys that lead an object, in this order, as the automation reference writes its replies;
// the rest follow alphabetically.
constexpr const char* kLeadingKeys[] = {"cmd",  "ok",    "error", "name",   "path",       "op",      "arg",
                                        "rect", "level", "text",  "active", "components", "children"};

void WriteJson(const Json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    auto emit = [&](const std::string& key, const Json& item) {
      if (!first) out += ", ";
      first = false;
      out += Json(key).dump();
      out += ": ";
      WriteJson(item, out);
    };
    for (const char* key : kLeadingKeys) {
      if (value.contains(key)) emit(key, value[key]);
    }
    for (const auto& [key, item] : value.items()) {
      if (std::find(std::begin(kLeadingKeys), std::end(kLeadingKeys), key) == std::end(kLeadingKeys)) emit(key, item);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      WriteJson(value[i], out);
    }
    out += ']';
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string Automation::FormatReply(const Json& reply) {
  std::string out;
  WriteJson(reply, out);
  return out;
}

Automation::Automation(Engine& engine, std::function<void()> stepFrame, std::ostream& out)
    : engine_(engine), stepFrame_(std::move(stepFrame)), out_(out) {}

std::vector<std::string> Automation::SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string current;
  bool inQuotes = false, inWord = false;
  for (char ch : line) {
    if (ch == '"') {
      inQuotes = !inQuotes;
      inWord = true;
    } else if (!inQuotes && (ch == ' ' || ch == '\t' || ch == '\r')) {
      if (inWord) words.push_back(current);
      current.clear();
      inWord = false;
    } else {
      current += ch;
      inWord = true;
    }
  }
  if (inWord) words.push_back(current);
  return words;
}

GameObject* Automation::ResolvePath(const std::string& path, std::string& error) const {
  GameObject* found = nullptr;
  if (path.empty()) {
    error = "empty path";
    return nullptr;
  }
  if (path[0] == '#') {
    const std::string name = path.substr(1);
    engine_.ForEachScene([&](Scene& scene) {
      if (!found) found = scene.FindByName(name, true);
    });
  } else if (path[0] == '@') {
    static const std::regex kForm(R"(@([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*)(?:\[(\d+)\])?)?)");
    std::smatch m;
    if (!std::regex_match(path, m, kForm)) {
      error = "bad path '" + path + "'";
      return nullptr;
    }
    Component* component = FirstComponentOfType(engine_, m[1].str());
    if (component == nullptr) {
      error = "no component " + m[1].str();
      return nullptr;
    }
    if (!m[2].matched) return component->GetGameObject();
    const FieldInfo* field = component->GetClass().FindField(m[2].str());
    if (field == nullptr) {
      error = m[1].str() + " has no field " + m[2].str();
      return nullptr;
    }
    const int index = m[3].matched ? std::stoi(m[3].str()) : 0;
    found = field->objectAt(*component, index);
    if (found == nullptr) error = "field " + m[2].str() + " refers to no object";
    return found;
  } else {
    Scene* active = engine_.GetActiveScene();
    if (active) found = active->FindPath(path);
    if (!found) found = engine_.GetPersistentScene().FindPath(path);
  }
  if (found == nullptr) error = "no object '" + path + "'";
  return found;
}

bool Automation::RunLine(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return true;
  const std::vector<std::string> words = SplitWords(line);
  Json reply;
  try {
    reply = Execute(words);
  } catch (const std::exception& e) {
    reply = Fail(Json{{"cmd", words.empty() ? "" : words[0]}}, e.what());
  }
  out_ << FormatReply(reply) << std::endl;  // flushed: a checker reads each line as it comes
  return reply.value("ok", false);
}

int Automation::RunScript(std::istream& in) {
  bool allOk = true;
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (!RunLine(line)) allOk = false;
  }
  return allOk ? 0 : 1;
}

Json Automation::RunFramesUntil(const std::function<bool()>& condition, double seconds, Json& reply) {
  const double start = engine_.GetClock().unscaledTime;
  int64_t frames = 0;
  bool met = condition();
  while (!met && engine_.GetClock().unscaledTime - start < seconds - 1e-9 && !engine_.IsQuitRequested()) {
    stepFrame_();
    ++frames;
    met = condition();
  }
  reply["frames"] = frames;
  reply["time"] = engine_.GetClock().time;
  if (!met) return Fail(reply, "timed out after " + std::to_string(seconds) + " s");
  reply["ok"] = true;
  return reply;
}

Json Automation::PointerAt(const std::string& kind, GameObject* object) {
  Json reply{{"cmd", kind}};
  const auto* rt = object->GetComponent<RectTransform>();
  if (rt == nullptr) return Fail(reply, "'" + object->GetPath() + "' has no rectangle on screen");
  engine_.StartPendingComponents();
  const Vec2 centre = rt->GetScreenRect().Center();
  PointerEvent event;
  event.position = centre;
  GameObject* hit = nullptr;
  if (kind == "tap" || kind == "down") {
    event.kind = PointerEvent::Kind::Down;
    hit = UiEvents::Dispatch(event);
  }
  if (kind == "tap" || kind == "up") {
    event.kind = PointerEvent::Kind::Up;
    GameObject* upHit = UiEvents::Dispatch(event);
    if (kind == "up") hit = upHit;
  }
  reply["ok"] = true;
  reply["hit"] = hit ? Json(hit->GetPath()) : Json(nullptr);
  return reply;
}

Json Automation::Tap(const std::string& target) {
  Json reply{{"cmd", "tap"}};
  engine_.StartPendingComponents();
  if (target.rfind("op:", 0) != 0) {
    std::string error;
    GameObject* object = ResolvePath(target, error);
    if (!object) return Fail(reply, error);
    return PointerAt("tap", object);
  }
  static const std::regex kOp(R"(op:([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)(?:\((.*)\))?)");
  std::smatch m;
  if (!std::regex_match(target, m, kOp)) return Fail(reply, "expected op:Type.Method or op:Type.Method(arg)");
  const bool wantArg = m[3].matched;
  const Json wantedArg = wantArg ? WordToJson(m[3].str()) : Json(nullptr);
  for (const Json& b : Buttons()) {
    if (b["op"] != m[1].str() + "." + m[2].str()) continue;
    if (wantArg && !Compare(b["arg"], "==", wantedArg)) continue;
    std::string error;
    if (GameObject* object = ResolvePath(b["path"].get<std::string>(), error)) return PointerAt("tap", object);
  }
  return Fail(reply, "no active button bound to " + target.substr(3));
}

Json Automation::Get(GameObject* object) const {
  Json reply{{"cmd", "get"}, {"ok", true}};
  const Transform& t = object->GetTransform();
  reply["name"] = object->GetName();
  reply["tag"] = object->GetTag();
  reply["active"] = object->IsActiveSelf();
  reply["activeInHierarchy"] = object->IsActiveInHierarchy();
  reply["position"] = Vec3Json(t.GetPosition());
  reply["rotation"] = Vec3Json(t.GetEulerAngles());
  reply["localScale"] = Vec3Json(t.GetLocalScale());
  Json components = Json::array();
  for (const auto& c : object->GetAllComponents()) components.push_back(c->GetClass().name);
  reply["components"] = components;
  if (const auto* text = object->GetComponent<Text>()) reply["text"] = text->text;
  if (const auto* image = object->GetComponent<Image>()) {
    reply["fill"] = image->GetFillAmount();
    reply["enabled"] = image->IsEnabled();
  }
  return reply;
}

Json Automation::Tree(GameObject* object) const {
  Json node{{"name", object->GetName()}, {"active", object->IsActiveSelf()}};
  Json components = Json::array();
  for (const auto& c : object->GetAllComponents()) components.push_back(c->GetClass().name);
  node["components"] = components;
  Json children = Json::array();
  for (const auto& child : object->GetChildren()) children.push_back(Tree(child.get()));
  node["children"] = children;
  return node;
}

Json Automation::Buttons() const {
  Json list = Json::array();
  engine_.ForEachScene([&](Scene& scene) {
    for (Component* c : scene.GetComponents()) {
      auto* button = dynamic_cast<Button*>(c);
      if (button == nullptr || !button->IsActiveAndEnabled() || !button->onClick.IsSet()) continue;
      const auto* rt = button->GetGameObject()->GetComponent<RectTransform>();
      if (rt == nullptr) continue;
      const ScreenRect r = rt->GetScreenRect();
      list.push_back({{"path", button->GetGameObject()->GetPath()},
                      {"op", button->onClick.OpName()},
                      {"arg", ValueToJson(button->onClick.arg)},
                      {"rect", Json::array({r.x, r.y, r.width, r.height})}});
    }
  });
  return list;
}

Json Automation::State() const {
  Scene* scene = engine_.GetActiveScene();
  const Clock& clock = engine_.GetClock();
  return Json{{"cmd", "state"},
              {"ok", true},
              {"scene", scene ? Json(scene->GetName()) : Json(nullptr)},
              {"buildIndex", scene ? scene->GetBuildIndex() : -1},
              {"timeScale", clock.timeScale},
              {"volume", engine_.GetListenerVolume()},
              {"time", clock.time},
              {"unscaledTime", clock.unscaledTime},
              {"frame", clock.frameCount},
              {"screenNeverSleeps", engine_.GetScreenNeverSleeps()}};
}

Json Automation::Execute(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  Json reply{{"cmd", cmd}};
  auto needs = [&](size_t count) { return w.size() >= count + 1; };
  auto resolve = [&](const std::string& path, std::string& error) { return ResolvePath(path, error); };
  std::string error;

  if (cmd == "load") {
    if (!needs(1)) return Fail(reply, "usage: load NAME");
    if (auto loadError = engine_.LoadSceneNow(w[1])) return Fail(reply, *loadError);
    reply["ok"] = true;
    reply["scene"] = w[1];
    return reply;
  }
  if (cmd == "frames") {
    long long n = 0;
    if (!needs(1) || !ParseInt(w[1], n) || n < 0) return Fail(reply, "usage: frames N");
    long long run = 0;
    for (; run < n && !engine_.IsQuitRequested(); ++run) stepFrame_();
    reply["ok"] = true;
    reply["frames"] = run;
    reply["time"] = engine_.GetClock().time;
    return reply;
  }
  if (cmd == "seconds") {
    double s = 0;
    if (!needs(1) || !ParseDouble(w[1], s) || s < 0) return Fail(reply, "usage: seconds S");
    RunFramesUntil([] { return false; }, s, reply);
    reply["ok"] = true;
    reply.erase("error");
    return reply;
  }
  if (cmd == "until") {
    if (!needs(2) || (w[2] != "active" && w[2] != "inactive"))
      return Fail(reply, "usage: until PATH active|inactive [S]");
    double s = kDefaultUntilSeconds;
    if (w.size() > 3 && !ParseDouble(w[3], s)) return Fail(reply, "bad seconds");
    const bool wantActive = w[2] == "active";
    return RunFramesUntil(
        [&] {
          std::string ignored;
          GameObject* o = ResolvePath(w[1], ignored);
          return o && o->IsActiveInHierarchy() == wantActive;
        },
        s, reply);
  }
  if (cmd == "until-scene") {
    if (!needs(1)) return Fail(reply, "usage: until-scene NAME [S]");
    double s = kDefaultUntilSeconds;
    if (w.size() > 2 && !ParseDouble(w[2], s)) return Fail(reply, "bad seconds");
    return RunFramesUntil([&] { return engine_.GetActiveScene() && engine_.GetActiveScene()->GetName() == w[1]; }, s,
                          reply);
  }
  if (cmd == "until-field") {
    if (!needs(5)) return Fail(reply, "usage: until-field PATH Type FIELD OP VALUE [S]");
    static const std::vector<std::string> kOps = {"==", "!=", "<", "<=", ">", ">="};
    if (std::find(kOps.begin(), kOps.end(), w[4]) == kOps.end())
      return Fail(reply, "OP must be one of == != < <= > >=");
    double s = kDefaultUntilSeconds;
    if (w.size() > 6 && !ParseDouble(w[6], s)) return Fail(reply, "bad seconds");
    const Json expected = WordToJson(w[5]);
    Json last = nullptr;
    Json result = RunFramesUntil(
        [&] {
          std::string ignored;
          GameObject* o = ResolvePath(w[1], ignored);
          Component* c = o ? o->GetComponentByName(w[2]) : nullptr;
          const FieldInfo* f = c ? c->GetClass().FindField(w[3]) : nullptr;
          if (!f) return false;
          last = f->get(*c);
          return Compare(last, w[4], expected);
        },
        s, reply);
    result["value"] = last;
    return result;
  }
  if (cmd == "tap") {
    if (!needs(1)) return Fail(reply, "usage: tap PATH | tap op:Type.Method");
    return Tap(w[1]);
  }
  if (cmd == "down" || cmd == "up") {
    if (!needs(1)) return Fail(reply, "usage: " + cmd + " PATH");
    GameObject* o = resolve(w[1], error);
    if (!o) return Fail(reply, error);
    return PointerAt(cmd, o);
  }
  if (cmd == "pointer") {
    double x = 0, y = 0;
    if (!needs(3) || !ParseDouble(w[2], x) || !ParseDouble(w[3], y))
      return Fail(reply, "usage: pointer down|drag|up X Y");
    engine_.StartPendingComponents();
    PointerEvent event;
    event.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    if (w[1] == "down") {
      event.kind = PointerEvent::Kind::Down;
    } else if (w[1] == "drag") {
      event.kind = PointerEvent::Kind::Drag;
    } else if (w[1] == "up") {
      event.kind = PointerEvent::Kind::Up;
    } else {
      return Fail(reply, "usage: pointer down|drag|up X Y");
    }
    GameObject* hit = UiEvents::Dispatch(event);
    reply["ok"] = true;
    reply["hit"] = hit ? Json(hit->GetPath()) : Json(nullptr);
    return reply;
  }
  if (cmd == "key") {
    if (!needs(2) || (w[1] != "down" && w[1] != "up" && w[1] != "press"))
      return Fail(reply, "usage: key down|up|press NAME");
    std::optional<Key> key = KeyFromName(w[2]);
    if (!key) return Fail(reply, "unknown key '" + w[2] + "'");
    if (w[1] == "down" || w[1] == "press") Input::SetKey(*key, true);
    if (w[1] == "press") stepFrame_();  // held for one frame, so GetKey and GetKeyDown both see it
    if (w[1] == "up" || w[1] == "press") Input::SetKey(*key, false);
    reply["ok"] = true;
    return reply;
  }
  if (cmd == "get") {
    if (!needs(1)) return Fail(reply, "usage: get PATH");
    GameObject* o = resolve(w[1], error);
    if (!o) return Fail(reply, error);
    return Get(o);
  }
  if (cmd == "field" || cmd == "set-field" || cmd == "call") {
    const size_t minArgs = cmd == "set-field" ? 4 : 3;
    if (!needs(minArgs)) {
      return Fail(reply, cmd == "field"  ? "usage: field PATH Type FIELD"
                         : cmd == "call" ? "usage: call PATH Type METHOD [ARG]"
                                         : "usage: set-field PATH Type FIELD VALUE");
    }
    GameObject* o = resolve(w[1], error);
    if (!o) return Fail(reply, error);
    if (cmd == "call") {
      const Value arg = w.size() > 4 ? ValueFromWord(w[4]) : Value{};
      if (auto callError = CallOperation(*o, w[2], w[3], arg)) return Fail(reply, *callError);
      reply["ok"] = true;
      return reply;
    }
    Component* c = o->GetComponentByName(w[2]);
    if (!c) return Fail(reply, "'" + o->GetPath() + "' has no component " + w[2]);
    const FieldInfo* f = c->GetClass().FindField(w[3]);
    if (!f) return Fail(reply, w[2] + " has no field " + w[3]);
    if (cmd == "field") {
      reply["ok"] = true;
      reply["value"] = f->get(*c);
      return reply;
    }
    auto setError = f->set(*c, WordToJson(w[4]), nullptr);
    if (setError && !WordToJson(w[4]).is_string()) setError = f->set(*c, Json(w[4]), nullptr);
    if (setError) return Fail(reply, w[3] + ": " + *setError);
    reply["ok"] = true;
    return reply;
  }
  if (cmd == "set") {
    double x = 0, y = 0, z = 0;
    if (!needs(5) || w[2] != "position" || !ParseDouble(w[3], x) || !ParseDouble(w[4], y) || !ParseDouble(w[5], z)) {
      return Fail(reply, "usage: set PATH position X Y Z");
    }
    GameObject* o = resolve(w[1], error);
    if (!o) return Fail(reply, error);
    o->GetTransform().SetPosition(Vec3(x, y, z));
    reply["ok"] = true;
    return reply;
  }
  if (cmd == "pref") {
    if (!needs(1)) return Fail(reply, "usage: pref get KEY | pref int KEY V | pref float KEY V | pref clear");
    if (w[1] == "clear") {
      Preferences::DeleteAll();
      reply["ok"] = true;
      return reply;
    }
    if (w[1] == "get" && needs(2)) {
      reply["ok"] = true;
      reply["value"] = Preferences::Store().GetJson(w[2]);
      return reply;
    }
    if ((w[1] == "int" || w[1] == "float") && needs(3)) {
      double v = 0;
      long long i = 0;
      if (w[1] == "int") {
        if (!ParseInt(w[3], i) || i < INT32_MIN || i > INT32_MAX) return Fail(reply, "expected a 32-bit integer");
        Preferences::SetInt(w[2], static_cast<int32_t>(i));
      } else {
        if (!ParseDouble(w[3], v)) return Fail(reply, "expected a number");
        Preferences::SetFloat(w[2], static_cast<float>(v));
      }
      reply["ok"] = true;
      return reply;
    }
    return Fail(reply, "usage: pref get KEY | pref int KEY V | pref float KEY V | pref clear");
  }
  if (cmd == "state") return State();
  if (cmd == "log") {
    Json lines = Json::array();
    for (const LogLine& l : Log::Drain()) {
      lines.push_back({{"level", l.level == LogLine::Level::Error ? "error" : "info"}, {"text", l.text}});
    }
    reply["ok"] = true;
    reply["lines"] = lines;
    return reply;
  }
  if (cmd == "tree") {
    Json tree;
    if (needs(1)) {
      GameObject* o = resolve(w[1], error);
      if (!o) return Fail(reply, error);
      tree = Tree(o);
    } else {
      tree = Json::array();
      if (Scene* scene = engine_.GetActiveScene()) {
        for (const auto& root : scene->GetRoots()) tree.push_back(Tree(root.get()));
      }
      for (const auto& root : engine_.GetPersistentScene().GetRoots()) tree.push_back(Tree(root.get()));
    }
    reply["ok"] = true;
    reply["tree"] = tree;
    return reply;
  }
  if (cmd == "buttons") {
    reply["ok"] = true;
    reply["buttons"] = Buttons();
    return reply;
  }
  if (cmd == "autopilot") {
    if (!needs(1) || (w[1] != "on" && w[1] != "off")) return Fail(reply, "usage: autopilot on|off");
    if (!engine_.autopilot) return Fail(reply, "no autopilot in this build");
    if (auto apError = engine_.autopilot(w[1] == "on")) return Fail(reply, *apError);
    reply["ok"] = true;
    return reply;
  }
  if (cmd == "screenshot") {
    if (!needs(1)) return Fail(reply, "usage: screenshot FILE");
    if (engine_.display == nullptr) return Fail(reply, "screenshot needs a window (not available with --headless)");
    if (auto shotError = engine_.display->Screenshot(w[1], stepFrame_)) return Fail(reply, *shotError);
    reply["ok"] = true;
    reply["file"] = w[1];
    return reply;
  }
  if (cmd == "quit") {
    quit_ = true;
    engine_.Quit();
    reply["ok"] = true;
    return reply;
  }
  return Fail(reply, "unknown command '" + cmd + "'");
}

}  // namespace engine
