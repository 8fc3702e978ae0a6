#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"

namespace engine {

class Automation;

/// The words of a command after the ones that picked it (its name, and its second word in a
/// group such as `pref get`).
using CommandArgs = std::vector<std::string>;

/// One entry of the command table: the words that pick it, how many words follow, its usage
/// line and what runs it. `--help` lists the usage lines, and a wrong number of words is
/// answered "usage: " + usage.
struct AutomationCommand {
  /// The first word ("load").
  std::string name;
  /// The second word that picks this entry in a group sharing one name ("get" of `pref get`);
  /// empty for a command of its own.
  std::string sub;
  /// How many words may follow (after `sub` when there is one).
  size_t minArgs = 0;
  size_t maxArgs = 0;
  /// The command as a user writes it: "until PATH active|inactive [S]".
  std::string usage;
  /// Runs the command; returns the reply built with Automation::Ok / Automation::Fail ("cmd" is
  /// added by the caller).
  std::function<Json(Automation&, const CommandArgs&)> run;
};

/// The line-based automation interface: testers, level designers and CI play the real game
/// through it, frame by frame. Every command prints exactly one JSON line on `out`.
class Automation {
 public:
  /// Longest script line run, in bytes; a longer one is answered with an error and skipped.
  static constexpr size_t kMaxLineLength = 16384;

  /// `stepFrame` runs one frame (headless: a fixed dt; in a window: a real frame).
  Automation(Engine& engine, std::function<void()> stepFrame, std::ostream& out);

  /// Runs one script line; blank and '#' lines print nothing and count as ok.
  bool RunLine(const std::string& line);
  /// Runs a whole script; returns the process exit code (0 all ok, 1 any failed).
  int RunScript(std::istream& in);
  /// True once the game has quit (the `quit` command, its own exit dialog, a stop signal):
  /// every later command is answered "quit" and runs nothing.
  bool IsQuitRequested() const { return quit_ || engine_.IsQuitRequested(); }

  /// Splits a line into words; a word in double quotes may hold blanks.
  static std::vector<std::string> SplitWords(const std::string& line);

  /// One reply as its output line: {"cmd": ..., "ok": ..., ...} with the leading keys first.
  static std::string FormatReply(const Json& reply);

  /// The object a PATH names (see the automation reference); null with `error` set when none.
  GameObject* ResolvePath(const std::string& path, std::string& error) const;

  // ---- The command table -----------------------------------------------------------------

  /// Adds a group of commands to every Automation, after the built-in ones (a room's own
  /// commands: `static const bool added = Automation::AddCommands({...});` in its .cpp file).
  /// Returns true.
  static bool AddCommands(std::vector<AutomationCommand> group);
  /// Every command, in table order.
  static const std::vector<AutomationCommand>& Commands();
  /// The usage lines of every command, one per line, for `--help`.
  static std::string UsageText();
  /// "usage: " and the usage lines of every entry named `name`, joined by " | ".
  static std::string UsageError(const std::string& name);

  // ---- For command handlers --------------------------------------------------------------

  /// `reply` with "ok": true.
  static Json Ok(Json reply = Json::object());
  /// `reply` with "ok": false and the error.
  static Json Fail(Json reply, const std::string& error);
  Engine& GetEngine() { return engine_; }
  /// Runs one frame.
  void StepFrame() { stepFrame_(); }
  /// Runs frames until `condition` holds (checked before the first), for at most `seconds` of
  /// unscaled time or until the game quits; adds "frames" and "time" to `reply` and fails on
  /// a time-out.
  Json RunFramesUntil(const std::function<bool()>& condition, double seconds, Json reply);

 private:
  friend struct BuiltInCommands;

  Json Execute(const std::vector<std::string>& words);
  Json Tap(const std::string& target);
  Json PointerAt(const std::string& kind, GameObject* object);
  Json Get(GameObject* object) const;
  Json Tree(GameObject* object) const;
  Json Buttons() const;
  Json State() const;

  Engine& engine_;
  std::function<void()> stepFrame_;
  std::ostream& out_;
  bool quit_ = false;
};

}  // namespace engine
