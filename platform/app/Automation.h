#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Value.h"

namespace engine {

/// The line-based automation interface: testers, level designers and CI play the real game
/// through it, frame by frame. Every command prints exactly one JSON line on `out`.
class Automation {
 public:
  /// `stepFrame` runs one frame (headless: a fixed dt; in a window: a real frame).
  Automation(Engine& engine, std::function<void()> stepFrame, std::ostream& out);

  /// Runs one script line; blank and '#' lines print nothing and count as ok.
  bool RunLine(const std::string& line);
  /// Runs a whole script; returns the process exit code (0 all ok, 1 any failed).
  int RunScript(std::istream& in);
  bool IsQuitRequested() const { return quit_; }

  /// Splits a line into words; a word in double quotes may hold blanks.
  static std::vector<std::string> SplitWords(const std::string& line);

  /// One reply as its output line: {"cmd": ..., "ok": ..., ...} with the leading keys first.
  static std::string FormatReply(const Json& reply);

  /// The object a PATH names (see the automation reference); null with `error` set when none.
  GameObject* ResolvePath(const std::string& path, std::string& error) const;

 private:
  Json Execute(const std::vector<std::string>& words);
  Json RunFramesUntil(const std::function<bool()>& condition, double seconds, Json& reply);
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
