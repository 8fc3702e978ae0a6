/*
 * Runs text commands against a live engine and answers each with one line of JSON. RunScript feeds
 * lines to RunLine, which splits them into words; Execute finds the matching row in the
 * process-wide command table, checks the argument count and calls that row's handler. Handlers
 * look objects up by path, act on them, advance the game through the stepFrame_ callback, and
 * return an Ok or Fail reply to which RunLine adds the command word. The waiting commands share
 * RunFramesUntil, and simulated presses go through UiEvents after pending Start calls have run.
 * Parsing, searching and JSON writing use loops and explicit stacks, so deep scenes do not deepen
 * the call stack.
 */
#include "platform/app/Automation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <string_view>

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

// Wait limit of `until`, `until-scene` and `until-field` when the script gives no seconds of its
// own.
constexpr double kDefaultUntilSeconds = 10.0;
// Faster than this, one frame would run thousands of physics steps.
constexpr double kMaxTimeScale = 100.0;
// Longest first word quoted back as "cmd" of a line that was too long.
constexpr size_t kMaxQuotedCommand = 64;

Json Vec3Json(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

// The whole word must be a finite number: "1.5x" fails because parsing stops at the x, and "inf"
// and "nan" parse but fail the finite test. `out` may have been overwritten even when the result
// is false, so callers use it only on success.
bool ParseDouble(const std::string& word, double& out) {
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    return used == word.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

// The whole word must be an integer. "12.5" is refused because parsing stops after two characters,
// and a number too large for long long throws and is refused as well.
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
  // The order decides the type. Integers are tried before doubles, so "5" stays an integer while
  // "5.0" and "1e3" become doubles; an integer too large for long long also falls through to the
  // double.
  if (word == "true") return true;
  if (word == "false") return false;
  if (word == "null") return nullptr;
  long long i = 0;
  if (ParseInt(word, i)) return i;
  double d = 0;
  if (ParseDouble(word, d)) return d;
  return word;
}

// Numbers compare as doubles, so 3 equals 3.0. Otherwise a text field holding "42" still equals
// the script word 42, whose JSON text is the same. The ordering operators hold only between
// numbers; for other values they give false.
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

// Returning from the callback ends just one scene's search, so `found` is tested first to make the
// calls for later scenes do nothing and keep the earliest match.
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

// ---- Paths, without recursion ------------------------------------------------------------

// The end of the identifier ([A-Za-z_][A-Za-z0-9_]*) that starts at `pos`; `pos` when none does.
size_t IdentifierEnd(std::string_view text, size_t pos) {
  auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // Returning `pos` unchanged is how callers detect a missing name. A `pos` at the end of the text
  // is accepted, so "@Type." is refused as having no field name instead of being read past its
  // end.
  if (pos >= text.size() || !isStart(text[pos])) return pos;
  size_t end = pos + 1;
  while (end < text.size() && (isStart(text[end]) || (text[end] >= '0' && text[end] <= '9'))) ++end;
  return end;
}

// `@Type`, `@Type.field` or `@Type.field[i]`, read in one pass.
struct ComponentRef {
  std::string type;
  std::string field;  // empty: the component's own object
  // Stays 0 without brackets, so `@Type.field` means the same as `@Type.field[0]`.
  int index = 0;
};

// For "@Door.panels[2]" the type ends at 5, the field runs from 6 to 12 where the bracket stands,
// and the digits between the brackets give index 2. Anything left over after a part makes the
// whole path invalid.
std::optional<ComponentRef> ParseComponentRef(std::string_view path) {
  if (path.empty() || path[0] != '@') return std::nullopt;
  ComponentRef ref;
  size_t end = IdentifierEnd(path, 1);
  if (end == 1) return std::nullopt;
  ref.type = path.substr(1, end - 1);
  if (end == path.size()) return ref;
  if (path[end] != '.') return std::nullopt;
  const size_t fieldStart = end + 1;
  end = IdentifierEnd(path, fieldStart);
  if (end == fieldStart) return std::nullopt;
  ref.field = path.substr(fieldStart, end - fieldStart);
  if (end == path.size()) return ref;
  // `end` is at the opening bracket here, so at least one character must fit between it and the
  // last one. This refuses "@T.f[]" before the digit range is formed.
  if (path[end] != '[' || path.back() != ']' || end + 2 >= path.size()) return std::nullopt;
  const char* first = path.data() + end + 1;
  const char* last = path.data() + path.size() - 1;
  // from_chars would accept a minus sign, so the digits are checked first and "[-1]" is refused.
  if (!std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // An index too large for int comes back as an error code, and the path is refused.
  const auto [ptr, ec] = std::from_chars(first, last, ref.index);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return ref;
}

// `op:Type.Method` or `op:Type.Method(arg)`, read in one pass.
struct OpRef {
  std::string name;  // "Type.Method"
  std::optional<std::string> arg;
};

// For "op:Menu.Open(3)" the type ends at 7 and the method at 12, so the name is "Menu.Open" and
// the argument "3". Without parentheses `arg` stays unset, which is different from "()", where it
// is set to an empty string.
std::optional<OpRef> ParseOpRef(std::string_view target) {
  constexpr std::string_view kPrefix = "op:";
  if (!target.starts_with(kPrefix)) return std::nullopt;
  const size_t typeEnd = IdentifierEnd(target, kPrefix.size());
  if (typeEnd == kPrefix.size() || typeEnd >= target.size() || target[typeEnd] != '.') return std::nullopt;
  const size_t methodEnd = IdentifierEnd(target, typeEnd + 1);
  if (methodEnd == typeEnd + 1) return std::nullopt;
  OpRef ref{std::string(target.substr(kPrefix.size(), methodEnd - kPrefix.size())), std::nullopt};
  if (methodEnd == target.size()) return ref;
  if (target[methodEnd] != '(' || target.back() != ')') return std::nullopt;
  // Everything up to the final parenthesis is the argument, including spaces or further
  // parentheses. The 2 subtracted accounts for the opening and closing ones.
  ref.arg = std::string(target.substr(methodEnd + 1, target.size() - methodEnd - 2));
  return ref;
}

// The first object named `name`, depth first in scene order, inactive ones included.
GameObject* FindNamed(Scene& scene, std::string_view name) {
  std::vector<GameObject*> stack;
  const auto& roots = scene.GetRoots();
  // The stack gives back the last item first, so roots, and children below, are pushed in reverse.
  // That keeps the search in scene order, which decides the winner among objects of the same name.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    if (object->GetName() == name) return object;
    const auto& children = object->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

// "Root/Child/Object", built once from the top down.
std::string PathOf(const GameObject* object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = object; o != nullptr; o = o->GetParent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->GetName();
  }
  return path;
}

// ---- Replies -------------------------------------------------------------------------------

// Keys that lead an object, in this order, as the automation reference writes its replies;
// the rest follow alphabetically.
constexpr const char* kLeadingKeys[] = {"cmd",  "ok",    "error", "name",   "path",       "op",      "arg",
                                        "rect", "level", "text",  "active", "components", "children"};

// Quotes and escapes the key. Invalid UTF-8 is replaced, because dump would otherwise throw on it
// and the reply would be lost.
std::string KeyText(const std::string& key) {
  return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes a reply with an explicit stack, so a tree of any depth costs its size and no
// recursion: each entry is a value to write or a piece of text that follows one.
void WriteJson(const Json& value, std::string& out) {
  struct Item {
    const Json* value;  // null: write `text`
    std::string text;
  };
  std::vector<Item> stack{{&value, {}}};
  // Refilled for each object and kept outside the loop to reuse its memory. It holds pointers into
  // `value`, which must not change while it is being written.
  std::vector<std::pair<const std::string*, const Json*>> members;
  while (!stack.empty()) {
    // Moved out before the pop, because the pushes below may reallocate the stack and a reference
    // into it would dangle.
    Item item = std::move(stack.back());
    stack.pop_back();
    if (item.value == nullptr) {
      out += item.text;
      continue;
    }
    const Json& v = *item.value;
    if (v.is_object()) {
      const auto& object = v.get_ref<const Json::object_t&>();
      members.clear();
      // With the members "b" = 1 and "ok" = true, the leading key is taken first and the result is
      // {"ok": true, "b": 1}. Leading keys that the object lacks are skipped.
      for (const char* key : kLeadingKeys) {
        const auto it = object.find(key);
        if (it != object.end()) members.emplace_back(&it->first, &it->second);
      }
      for (const auto& [key, member] : object) {
        if (std::find(std::begin(kLeadingKeys), std::end(kLeadingKeys), key) == std::end(kLeadingKeys)) {
          members.emplace_back(&key, &member);
        }
      }
      // Pushed in reverse, so that they come off the stack in order.
      stack.push_back({nullptr, "}"});
      for (size_t i = members.size(); i-- > 0;) {
        // The value goes in before its label, so the label comes off first. The separator belongs
        // to the label, and the first member gets none.
        stack.push_back({members[i].second, {}});
        stack.push_back({nullptr, (i > 0 ? ", " : "") + KeyText(*members[i].first) + ": "});
      }
      // The opening brace is written at once, ahead of the members and the closing brace now
      // waiting on the stack.
      out += '{';
    } else if (v.is_array()) {
      stack.push_back({nullptr, "]"});
      for (size_t i = v.size(); i-- > 0;) {
        stack.push_back({&v[i], {}});
        if (i > 0) stack.push_back({nullptr, ", "});
      }
      out += '[';
    } else {
      out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
}

// Reads one line into `line`, at most Automation::kMaxLineLength bytes of it; the rest of a
// longer line is skipped and `tooLong` set. False at the end of the input.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  // Reads from the buffer directly, so the stream's own state flags are not updated; the end of
  // input is reported by the return value alone.
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return false;
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    // The newline is consumed but not stored. An empty line is still a line and gives true.
    if (c == '\n') return true;
    if (line.size() < Automation::kMaxLineLength)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  // A last line without a newline still counts; the result is false only when no byte at all could
  // be read.
  return any;
}

std::vector<AutomationCommand>& CommandTable();

}  // namespace

// ---- The built-in commands -------------------------------------------------------------------

struct BuiltInCommands {
  using A = Automation;
  using Args = CommandArgs;

  // Like the other handlers, this indexes `w` without checking its size: Execute has already held
  // the argument count to the bounds in the command's row of Table(). A handler changed to read
  // more words needs its row changed too.
  static Json Load(A& a, const Args& w) {
    if (auto loadError = a.engine_.LoadSceneNow(w[0])) return A::Fail({}, *loadError);
    return A::Ok({{"scene", w[0]}});
  }

  static Json Frames(A& a, const Args& w) {
    long long n = 0;
    if (!ParseInt(w[0], n) || n < 0) return A::Fail({}, A::UsageError("frames"));
    long long run = 0;
    // A quit request ends the run early and the reply is still ok, so `frames` holds the number
    // actually run, which can be less than N.
    for (; run < n && !a.engine_.IsQuitRequested(); ++run) a.stepFrame_();
    return A::Ok({{"frames", run}, {"time", a.engine_.GetClock().time}});
  }

  static Json Seconds(A& a, const Args& w) {
    double s = 0;
    if (!ParseDouble(w[0], s) || s < 0) return A::Fail({}, A::UsageError("seconds"));
    // The condition is never met, so the wait ends in RunFramesUntil's timeout failure. Here that
    // is the expected result, so the reply is turned into a success and the error removed, keeping
    // `frames` and `time`.
    Json reply = a.RunFramesUntil([] { return false; }, s, {});
    reply["ok"] = true;
    reply.erase("error");
    return reply;
  }

  static bool ParseSeconds(const Args& w, size_t index, double& seconds) {
    // A missing word leaves the default and succeeds; a word that is present must parse. Zero or a
    // negative number is accepted and makes RunFramesUntil test its condition once without running
    // a frame.
    seconds = kDefaultUntilSeconds;
    return w.size() <= index || ParseDouble(w[index], seconds);
  }

  static Json Until(A& a, const Args& w) {
    if (w[1] != "active" && w[1] != "inactive") return A::Fail({}, A::UsageError("until"));
    double s = 0;
    if (!ParseSeconds(w, 2, s)) return A::Fail({}, "bad seconds");
    const bool wantActive = w[1] == "active";
    // The path is resolved again at each check, so no pointer is held across a frame in which the
    // object could be created or destroyed.
    return a.RunFramesUntil(
        [&] {
          std::string ignored;
          GameObject* o = a.ResolvePath(w[0], ignored);
          // An object that is gone (destroyed this frame or before) is inactive.
          return o ? o->IsActiveInHierarchy() == wantActive : !wantActive;
        },
        s, {});
  }

  static Json UntilScene(A& a, const Args& w) {
    double s = 0;
    if (!ParseSeconds(w, 1, s)) return A::Fail({}, "bad seconds");
    Engine& engine = a.engine_;
    return a.RunFramesUntil(
        [&] {
          Scene* scene = engine.GetActiveScene();
          // The name alone is not enough. When the active scene is being reloaded, the old one has
          // the wanted name too, and the pending load keeps it from ending the wait.
          if (scene == nullptr || scene->GetName() != w[0] || engine.IsLoadPending()) return false;
          // The screen as the player first sees it: every Start of the new scene has run.
          engine.StartPendingComponents();
          return true;
        },
        s, {});
  }

  static Json UntilField(A& a, const Args& w) {
    static const std::vector<std::string> kOps = {"==", "!=", "<", "<=", ">", ">="};
    // Checked up front, since Compare answers false for an unknown operator and the script would
    // wait until the time limit.
    if (std::find(kOps.begin(), kOps.end(), w[3]) == kOps.end())
      return A::Fail({}, "OP must be one of == != < <= > >=");
    double s = 0;
    if (!ParseSeconds(w, 5, s)) return A::Fail({}, "bad seconds");
    const Json expected = WordToJson(w[4]);
    {
      // A name that does not resolve now is a mistake in the script, not a state to wait for.
      Component* c = nullptr;
      Json failure;
      if (!FindField(a, w, c, failure)) return failure;
    }
    // Kept outside the condition so that the value seen last is still known after a timeout.
    Json last = nullptr;
    Json result = a.RunFramesUntil(
        [&] {
          // Looked up every frame: the object may be replaced (a scene reload) while we wait.
          Component* c = nullptr;
          Json ignored;
          const FieldInfo* f = FindField(a, w, c, ignored);
          // A field that cannot be found during the wait counts as not there yet. `last` keeps the
          // value of the latest successful lookup.
          if (!f) return false;
          last = f->get(*c);
          return Compare(last, w[3], expected);
        },
        s, {});
    // Added to timeouts as well as successes, so a failed wait shows what the field held.
    result["value"] = last;
    return result;
  }

  static Json Tap(A& a, const Args& w) { return a.Tap(w[0]); }

  static Json PointerCommand(A& a, const std::string& kind, const Args& w) {
    std::string error;
    GameObject* o = a.ResolvePath(w[0], error);
    if (!o) return A::Fail({}, error);
    return a.PointerAt(kind, o);
  }
  static Json Down(A& a, const Args& w) { return PointerCommand(a, "down", w); }
  static Json Up(A& a, const Args& w) { return PointerCommand(a, "up", w); }

  static Json Pointer(A& a, const Args& w) {
    double x = 0, y = 0;
    if (!ParseDouble(w[1], x) || !ParseDouble(w[2], y)) return A::Fail({}, A::UsageError("pointer"));
    PointerEvent event;
    event.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    if (w[0] == "down") {
      event.kind = PointerEvent::Kind::Down;
    } else if (w[0] == "drag") {
      event.kind = PointerEvent::Kind::Drag;
    } else if (w[0] == "up") {
      event.kind = PointerEvent::Kind::Up;
    } else {
      return A::Fail({}, A::UsageError("pointer"));
    }
    // Components that have not started yet get their Start first, so the event meets the screen in
    // the state that Tap and PointerAt also establish before they dispatch.
    a.engine_.StartPendingComponents();
    GameObject* hit = UiEvents::Dispatch(event);
    return A::Ok({{"hit", hit ? Json(PathOf(hit)) : Json(nullptr)}});
  }

  static Json KeyCommand(A& a, const Args& w) {
    if (w[0] != "down" && w[0] != "up" && w[0] != "press") return A::Fail({}, A::UsageError("key"));
    std::optional<Key> key = KeyFromName(w[1]);
    if (!key) return A::Fail({}, "unknown key '" + w[1] + "'");
    // "press" passes through all three steps below: set, one frame, release. "down" does the first
    // alone, so the key stays set across later commands until an "up".
    if (w[0] == "down" || w[0] == "press") Input::SetKey(*key, true);
    if (w[0] == "press") a.stepFrame_();  // held for one frame, so GetKey and GetKeyDown both see it
    if (w[0] == "up" || w[0] == "press") Input::SetKey(*key, false);
    return A::Ok();
  }

  static Json Get(A& a, const Args& w) {
    std::string error;
    GameObject* o = a.ResolvePath(w[0], error);
    if (!o) return A::Fail({}, error);
    return a.Get(o);
  }

  // A component's switch, read and written as the field "enabled" of every component.
  static const FieldInfo& EnabledField() {
    // Built once and kept for the life of the program, which allows FindField to hand out a
    // pointer to it just as it does for a field owned by a class.
    static const FieldInfo field = [] {
      FieldInfo f;
      f.name = "enabled";
      f.get = [](const Component& c) { return Json(c.IsEnabled()); };
      f.set = [](Component& c, const Json& value, RefResolver*) -> std::optional<std::string> {
        if (!value.is_boolean()) return "expected true or false";
        c.SetEnabled(value.get<bool>());
        return std::nullopt;
      };
      return f;
    }();
    return field;
  }

  // The component field that `field`, `set-field` and `until-field` name; null with the
  // reply's error (the same words for all three).
  static const FieldInfo* FindField(A& a, const Args& w, Component*& component, Json& failure) {
    // On success `component` is the owner to pass to the field's get and set. On a null result
    // `failure` is filled in and `component` may be null or may point to the component that lacks
    // the field.
    std::string error;
    GameObject* o = a.ResolvePath(w[0], error);
    if (!o) {
      failure = A::Fail({}, error);
      return nullptr;
    }
    component = o->GetComponentByName(w[1]);
    if (!component) {
      failure = A::Fail({}, "'" + PathOf(o) + "' has no component " + w[1]);
      return nullptr;
    }
    const FieldInfo* f = component->GetClass().FindField(w[2]);
    // The class is asked first, so a class that declares its own "enabled" field takes precedence
    // over the common switch.
    if (!f && w[2] == "enabled") f = &EnabledField();
    if (!f) failure = A::Fail({}, w[1] + " has no field " + w[2]);
    return f;
  }

  static Json Field(A& a, const Args& w) {
    Component* c = nullptr;
    Json failure;
    const FieldInfo* f = FindField(a, w, c, failure);
    if (!f) return failure;
    return A::Ok({{"value", f->get(*c)}});
  }

  static Json SetField(A& a, const Args& w) {
    Component* c = nullptr;
    Json failure;
    const FieldInfo* f = FindField(a, w, c, failure);
    if (!f) return failure;
    auto setError = f->set(*c, WordToJson(w[3]), nullptr);
    // Setting a text field to 42 first offers the number 42; if the field refuses it, the original
    // word is offered as the string "42". A word that was already a string is not tried twice.
    // When both attempts fail, the second error is the one reported.
    if (setError && !WordToJson(w[3]).is_string()) setError = f->set(*c, Json(w[3]), nullptr);
    if (setError) return A::Fail({}, w[2] + ": " + *setError);
    return A::Ok();
  }

  static Json Call(A& a, const Args& w) {
    std::string error;
    GameObject* o = a.ResolvePath(w[0], error);
    if (!o) return A::Fail({}, error);
    // Without a fourth word the operation receives a default-constructed Value.
    const Value arg = w.size() > 3 ? ValueFromWord(w[3]) : Value{};
    if (auto callError = CallOperation(*o, w[1], w[2], arg)) return A::Fail({}, *callError);
    return A::Ok();
  }

  static Json Set(A& a, const Args& w) {
    double x = 0, y = 0, z = 0;
    // "position" is the one property accepted. All words are checked before the path is resolved,
    // so a malformed command gets the usage text even when the object is missing too.
    if (w[1] != "position" || !ParseDouble(w[2], x) || !ParseDouble(w[3], y) || !ParseDouble(w[4], z)) {
      return A::Fail({}, A::UsageError("set"));
    }
    std::string error;
    GameObject* o = a.ResolvePath(w[0], error);
    if (!o) return A::Fail({}, error);
    o->GetTransform().SetPosition(Vec3(x, y, z));
    return A::Ok();
  }

  static Json PrefGet(A&, const Args& w) { return A::Ok({{"value", Preferences::Store().GetJson(w[0])}}); }
  static Json PrefInt(A&, const Args& w) {
    long long i = 0;
    // The range test comes before the cast, so 2147483648 is refused instead of being stored as a
    // different number.
    if (!ParseInt(w[1], i) || i < INT32_MIN || i > INT32_MAX) return A::Fail({}, "expected a 32-bit integer");
    Preferences::SetInt(w[0], static_cast<int32_t>(i));
    return A::Ok();
  }
  static Json PrefFloat(A&, const Args& w) {
    double v = 0;
    if (!ParseDouble(w[1], v)) return A::Fail({}, "expected a number");
    Preferences::SetFloat(w[0], static_cast<float>(v));
    return A::Ok();
  }
  static Json PrefClear(A&, const Args&) {
    Preferences::DeleteAll();
    return A::Ok();
  }

  static Json State(A& a, const Args&) { return a.State(); }

  static Json LogCommand(A&, const Args&) {
    Json lines = Json::array();
    for (const LogLine& l : Log::Drain()) {
      lines.push_back({{"level", l.level == LogLine::Level::Error ? "error" : "info"}, {"text", l.text}});
    }
    return A::Ok({{"lines", std::move(lines)}});
  }

  static Json TreeCommand(A& a, const Args& w) {
    Json tree;
    // With a path, `tree` is a single object. Without one it is an array holding the roots of the
    // active scene, if there is one, followed by those of the persistent scene.
    if (!w.empty()) {
      std::string error;
      GameObject* o = a.ResolvePath(w[0], error);
      if (!o) return A::Fail({}, error);
      tree = a.Tree(o);
    } else {
      tree = Json::array();
      if (Scene* scene = a.engine_.GetActiveScene()) {
        for (const auto& root : scene->GetRoots()) tree.push_back(a.Tree(root.get()));
      }
      for (const auto& root : a.engine_.GetPersistentScene().GetRoots()) tree.push_back(a.Tree(root.get()));
    }
    return A::Ok({{"tree", std::move(tree)}});
  }

  static Json ButtonsCommand(A& a, const Args&) { return A::Ok({{"buttons", a.Buttons()}}); }

  static Json Autopilot(A& a, const Args& w) {
    if (w[0] != "on" && w[0] != "off") return A::Fail({}, A::UsageError("autopilot"));
    if (!a.engine_.autopilot) return A::Fail({}, "no autopilot in this build");
    if (auto apError = a.engine_.autopilot(w[0] == "on")) return A::Fail({}, *apError);
    return A::Ok();
  }

  static Json Screenshot(A& a, const Args& w) {
    if (a.engine_.display == nullptr) return A::Fail({}, "screenshot needs a window (not available with --headless)");
    if (auto shotError = a.engine_.display->Screenshot(w[0], a.stepFrame_)) return A::Fail({}, *shotError);
    return A::Ok({{"file", w[0]}});
  }

  static Json TimeScale(A& a, const Args& w) {
    double scale = 0;
    if (!ParseDouble(w[0], scale) || scale < 0 || scale > kMaxTimeScale) {
      return A::Fail({}, "expected a time scale from 0 to " + std::to_string(static_cast<int>(kMaxTimeScale)));
    }
    // Zero is allowed. The limits in RunFramesUntil count unscaled time, so they do not depend on
    // the scale set here. The reply reads the value back from the clock rather than repeating the
    // word.
    Time::SetTimeScale(static_cast<float>(scale));
    return A::Ok({{"timeScale", a.engine_.GetClock().timeScale}});
  }

  static Json Quit(A& a, const Args&) {
    // Recorded here and in the engine, because the frame loops ask the engine whether to stop.
    a.quit_ = true;
    a.engine_.Quit();
    return A::Ok();
  }

  // Each row gives the name, the second word if the command has one, the smallest and largest
  // argument count, the usage text and the handler. The counts leave out the name and second word,
  // so "pref int KEY V" has 2. The `pref` rows share a name and are told apart by that second
  // word.
  static std::vector<AutomationCommand> Table() {
    return {
        {"load", "", 1, 1, "load NAME", Load},
        {"frames", "", 1, 1, "frames N", Frames},
        {"seconds", "", 1, 1, "seconds S", Seconds},
        {"until", "", 2, 3, "until PATH active|inactive [S]", Until},
        {"until-scene", "", 1, 2, "until-scene NAME [S]", UntilScene},
        {"until-field", "", 5, 6, "until-field PATH Type FIELD OP VALUE [S]", UntilField},
        {"tap", "", 1, 1, "tap PATH | tap op:Type.Method", Tap},
        {"down", "", 1, 1, "down PATH", Down},
        {"up", "", 1, 1, "up PATH", Up},
        {"pointer", "", 3, 3, "pointer down|drag|up X Y", Pointer},
        {"key", "", 2, 2, "key down|up|press NAME", KeyCommand},
        {"get", "", 1, 1, "get PATH", Get},
        {"field", "", 3, 3, "field PATH Type FIELD", Field},
        {"set-field", "", 4, 4, "set-field PATH Type FIELD VALUE", SetField},
        {"call", "", 3, 4, "call PATH Type METHOD [ARG]", Call},
        {"set", "", 5, 5, "set PATH position X Y Z", Set},
        {"pref", "get", 1, 1, "pref get KEY", PrefGet},
        {"pref", "int", 2, 2, "pref int KEY V", PrefInt},
        {"pref", "float", 2, 2, "pref float KEY V", PrefFloat},
        {"pref", "clear", 0, 0, "pref clear", PrefClear},
        {"state", "", 0, 0, "state", State},
        {"log", "", 0, 0, "log", LogCommand},
        {"tree", "", 0, 1, "tree [PATH]", TreeCommand},
        {"buttons", "", 0, 0, "buttons", ButtonsCommand},
        {"autopilot", "", 1, 1, "autopilot on|off", Autopilot},
        {"screenshot", "", 1, 1, "screenshot FILE", Screenshot},
        {"timescale", "", 1, 1, "timescale S", TimeScale},
        {"quit", "", 0, 0, "quit", Quit},
    };
  }
};

namespace {

// Created on first use, so AddCommands can be called during static initialization, and the
// built-in rows are in place before any added one.
std::vector<AutomationCommand>& CommandTable() {
  static std::vector<AutomationCommand> table = BuiltInCommands::Table();
  return table;
}

}  // namespace

bool Automation::AddCommands(std::vector<AutomationCommand> group) {
  auto& table = CommandTable();
  // Execute takes the first match, so an added row cannot replace an earlier one with the same
  // name and second word. Execute also holds a pointer into this table while a handler runs, so
  // rows must not be added from inside a handler: growth could move them.
  for (AutomationCommand& command : group) table.push_back(std::move(command));
  return true;
}

const std::vector<AutomationCommand>& Automation::Commands() {
  return CommandTable();
}

std::string Automation::UsageText() {
  std::string text;
  for (const AutomationCommand& command : Commands()) text += "  " + command.usage + "\n";
  return text;
}

// Joins the usage of all rows with this name, so "pref" gives "usage: pref get KEY | pref int KEY
// V | ..." and a plain command gives its single form.
std::string Automation::UsageError(const std::string& name) {
  std::string usage;
  for (const AutomationCommand& command : Commands()) {
    if (command.name != name) continue;
    if (!usage.empty()) usage += " | ";
    usage += command.usage;
  }
  return "usage: " + usage;
}

// Assigning a key turns a null value into an object, so callers may pass an empty `{}` here and to
// Fail.
Json Automation::Ok(Json reply) {
  reply["ok"] = true;
  return reply;
}

// Keys already in the reply are kept, so a timed-out wait still reports its frames and time.
Json Automation::Fail(Json reply, const std::string& error) {
  reply["ok"] = false;
  reply["error"] = error;
  return reply;
}

std::string Automation::FormatReply(const Json& reply) {
  std::string out;
  WriteJson(reply, out);
  return out;
}

Automation::Automation(Engine& engine, std::function<void()> stepFrame, std::ostream& out)
    : engine_(engine), stepFrame_(std::move(stepFrame)), out_(out) {}

// Quotes are dropped and merely switch splitting off and on: `tap "Main Menu/Play"` gives two
// words, and a"b c"d gives the one word ab cd. There is no escape for a quote, and an unclosed one
// runs to the end of the line.
std::vector<std::string> Automation::SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string current;
  bool inQuotes = false, inWord = false;
  for (char ch : line) {
    if (ch == '"') {
      inQuotes = !inQuotes;
      // Marks a word as begun even if nothing follows, so "" produces an empty word instead of
      // vanishing.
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

// "#Name" searches all scenes by object name, "@Type" starts from a component, and other text is a
// path tried in the active scene and then in the persistent one. `error` is written only when the
// result is null.
GameObject* Automation::ResolvePath(const std::string& path, std::string& error) const {
  GameObject* found = nullptr;
  if (path.empty()) {
    error = "empty path";
    return nullptr;
  }
  if (path[0] == '#') {
    const std::string_view name = std::string_view(path).substr(1);
    engine_.ForEachScene([&](Scene& scene) {
      if (!found) found = FindNamed(scene, name);
    });
  } else if (path[0] == '@') {
    const std::optional<ComponentRef> ref = ParseComponentRef(path);
    if (!ref) {
      error = "bad path '" + path + "'";
      return nullptr;
    }
    Component* component = FirstComponentOfType(engine_, ref->type);
    if (component == nullptr) {
      error = "no component " + ref->type;
      return nullptr;
    }
    if (ref->field.empty()) return component->GetGameObject();
    const FieldInfo* field = component->GetClass().FindField(ref->field);
    if (field == nullptr) {
      error = ref->type + " has no field " + ref->field;
      return nullptr;
    }
    found = field->objectAt(*component, ref->index);
    if (found == nullptr) error = "field " + ref->field + " refers to no object";
    // Returns here so that the specific message about the field is not replaced by the general "no
    // object" one below.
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
  // Blank lines and comments succeed without a reply, so replies can be fewer than lines. A
  // "#Name" path is not mistaken for a comment, because it follows a command word.
  if (first == std::string::npos || line[first] == '#') return true;
  Json reply;
  if (line.size() > kMaxLineLength) {
    // Quotes the first word, cut to kMaxQuotedCommand characters. If no blank follows it, the
    // search gives the largest size_t and the minimum still picks the cut.
    const size_t end = std::min(line.find_first_of(" \t\r", first), first + kMaxQuotedCommand);
    reply = Fail(Json{{"cmd", line.substr(first, end - first)}},
                 "line longer than " + std::to_string(kMaxLineLength) + " characters");
  } else {
    const std::vector<std::string> words = SplitWords(line);
    try {
      // The line has a character that is not a separator, so `words` holds at least one entry, as
      // Execute requires. An exception from a handler becomes a failed reply and the script can go
      // on.
      reply = Execute(words);
    } catch (const std::exception& e) {
      reply = Fail(Json::object(), e.what());
    }
    reply["cmd"] = words.empty() ? "" : words[0];
  }
  out_ << FormatReply(reply) << std::endl;  // flushed: a checker reads each line as it comes
  return reply.value("ok", false);
}

// A failed line does not stop the script; it makes the result 1 instead of 0. ReadLine stores at
// most kMaxLineLength characters, so a cut line is padded by one to trip RunLine's length test. An
// overlong comment is still skipped there, since comments are tested first.
int Automation::RunScript(std::istream& in) {
  bool allOk = true;
  std::string line;
  bool tooLong = false;
  while (ReadLine(in, line, tooLong)) {
    // A line cut at the limit is answered as the too-long line it was.
    if (tooLong) line.resize(kMaxLineLength + 1, ' ');
    if (!RunLine(line)) allOk = false;
  }
  return allOk ? 0 : 1;
}

Json Automation::Execute(const std::vector<std::string>& words) {
  // After a quit request further commands are answered with this failure, which also turns
  // RunScript's result to 1.
  if (IsQuitRequested()) return Fail(Json::object(), "quit");
  const std::string& name = words[0];
  const AutomationCommand* command = nullptr;
  bool grouped = false;
  for (const AutomationCommand& entry : Commands()) {
    if (entry.name != name) continue;
    if (entry.sub.empty()) {
      command = &entry;
      break;
    }
    // Remembers that the name exists although the second word did not match, so "pref foo" is
    // answered with the usage of all `pref` forms rather than as an unknown command.
    grouped = true;
    if (words.size() > 1 && words[1] == entry.sub) {
      command = &entry;
      break;
    }
  }
  if (command == nullptr) {
    return Fail(Json::object(), grouped ? UsageError(name) : "unknown command '" + name + "'");
  }
  // Leaves just the arguments: "pref int KEY V" skips two words and keeps KEY and V. A row with a
  // second word matched only if that word was present, so the range stays valid.
  const size_t skip = command->sub.empty() ? 1 : 2;
  const CommandArgs args(words.begin() + static_cast<std::ptrdiff_t>(skip), words.end());
  if (args.size() < command->minArgs || args.size() > command->maxArgs) {
    return Fail(Json::object(), "usage: " + command->usage);
  }
  return command->run(*this, args);
}

Json Automation::RunFramesUntil(const std::function<bool()>& condition, double seconds, Json reply) {
  // Unscaled time is used so that the time scale neither stretches nor shortens the limit.
  const double start = engine_.GetClock().unscaledTime;
  int64_t frames = 0;
  // Tested before the first frame, so a condition that already holds succeeds with `frames` at 0.
  bool met = condition();
  // The small margin absorbs rounding in summed frame times. Ten steps of 0.1 add up to slightly
  // less than 1, and without it a wait of 1 second would run an eleventh frame.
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
  Json reply = Json::object();
  const auto* rt = object->GetComponent<RectTransform>();
  if (rt == nullptr) return Fail(reply, "'" + PathOf(object) + "' has no rectangle on screen");
  // Runs before the rectangle is read, because a Start may move or resize the object and the press
  // should land on its current centre.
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
    // A tap reports what received the press, not the release. The hit can be another object lying
    // on top, or null, and the reply is still ok, so a script that cares must look at `hit`.
    if (kind == "up") hit = upHit;
  }
  reply["ok"] = true;
  reply["hit"] = hit ? Json(PathOf(hit)) : Json(nullptr);
  return reply;
}

Json Automation::Tap(const std::string& target) {
  // Done before any lookup, so objects and button bindings set up in a Start can be found.
  engine_.StartPendingComponents();
  if (!target.starts_with("op:")) {
    std::string error;
    GameObject* object = ResolvePath(target, error);
    if (!object) return Fail(Json::object(), error);
    return PointerAt("tap", object);
  }
  const std::optional<OpRef> op = ParseOpRef(target);
  if (!op) return Fail(Json::object(), "expected op:Type.Method or op:Type.Method(arg)");
  // Converted the same way as other script words, so "(3)" becomes the number 3 and can match a
  // numeric argument.
  const Json wantedArg = op->arg ? WordToJson(*op->arg) : Json(nullptr);
  for (const Json& b : Buttons()) {
    if (b["op"] != op->name) continue;
    // Without an argument in the target, the first button bound to the operation is taken whatever
    // its own argument is.
    if (op->arg && !Compare(b["arg"], "==", wantedArg)) continue;
    std::string error;
    // Buttons() returns JSON and no pointers, so the object is found again by its path. If that
    // fails, the search goes on to the next matching button.
    if (GameObject* object = ResolvePath(b["path"].get<std::string>(), error)) return PointerAt("tap", object);
  }
  return Fail(Json::object(), "no active button bound to " + target.substr(3));
}

Json Automation::Get(GameObject* object) const {
  Json reply{{"ok", true}};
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
    // `fill` and `enabled` describe the Image component and are absent for objects without one;
    // the object's own switch is `active`.
    reply["fill"] = image->GetFillAmount();
    reply["enabled"] = image->IsEnabled();
  }
  return reply;
}

Json Automation::Tree(GameObject* top) const {
  // Built top down with an explicit stack: each node is written once where it stays (its
  // parent's child array is sized first, so the node does not move), whatever the depth.
  auto node = [](GameObject* object) {
    Json components = Json::array();
    for (const auto& c : object->GetAllComponents()) components.push_back(c->GetClass().name);
    Json children = Json::array();
    children.get_ref<Json::array_t&>().reserve(object->GetChildren().size());
    return Json{{"name", object->GetName()},
                {"active", object->IsActiveSelf()},
                {"components", std::move(components)},
                {"children", std::move(children)}};
  };
  Json root = node(top);
  // The stack points into `root`, which therefore stays in place until the loop ends.
  std::vector<std::pair<GameObject*, Json*>> stack{{top, &root}};
  while (!stack.empty()) {
    auto [object, json] = stack.back();
    stack.pop_back();
    auto& children = (*json)["children"].get_ref<Json::array_t&>();
    // The whole array is filled before the next loop takes addresses in it, since adding an
    // element later could move the others. Each node is written into its own slot, so taking the
    // last child first does not change the order of the output.
    for (const auto& child : object->GetChildren()) children.push_back(node(child.get()));
    for (size_t i = 0; i < children.size(); ++i) stack.emplace_back(object->GetChildren()[i].get(), &children[i]);
  }
  return root;
}

Json Automation::Buttons() const {
  Json list = Json::array();
  engine_.ForEachScene([&](Scene& scene) {
    for (Component* c : scene.GetComponents()) {
      // The cast gives null for other component types and for null entries, and both are skipped
      // by the test below.
      auto* button = dynamic_cast<Button*>(c);
      // Buttons that are inactive, disabled or bound to nothing are left out, which is why tapping
      // by operation reports no active button for them.
      if (button == nullptr || !button->IsActiveAndEnabled() || !button->onClick.IsSet()) continue;
      const auto* rt = button->GetGameObject()->GetComponent<RectTransform>();
      if (rt == nullptr) continue;
      const ScreenRect r = rt->GetScreenRect();
      list.push_back({{"path", PathOf(button->GetGameObject())},
                      {"op", button->onClick.OpName()},
                      {"arg", ValueToJson(button->onClick.arg)},
                      {"rect", Json::array({r.x, r.y, r.width, r.height})}});
    }
  });
  return list;
}

// Without an active scene the reply is still ok, with a null `scene` and a `buildIndex` of -1.
Json Automation::State() const {
  Scene* scene = engine_.GetActiveScene();
  const Clock& clock = engine_.GetClock();
  return Json{{"ok", true},
              {"scene", scene ? Json(scene->GetName()) : Json(nullptr)},
              {"buildIndex", scene ? scene->GetBuildIndex() : -1},
              {"timeScale", clock.timeScale},
              {"volume", engine_.GetOutputVolume()},
              {"time", clock.time},
              {"unscaledTime", clock.unscaledTime},
              {"frame", clock.frameCount},
              {"screenNeverSleeps", engine_.GetScreenNeverSleeps()}};
}

}  // namespace engine
