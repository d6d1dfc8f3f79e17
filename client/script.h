// UI scripts: the way end-to-end tests and demos play the game. One step a line,
// "#" starts a comment, texts may use \n \r \t \\ escapes. Steps drive real
// pointer and text events through the event system, never handlers directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/task.h"

namespace client {

class ScriptRunner;

struct ScriptStep {
  int number = 0;  // 1-based position among the steps
  int line = 0;    // line in the file
  std::string verb;
  std::vector<std::string> args;  // the last one of a text-taking verb is the rest of the line
};

// [Verbs] One row per step verb: how the parser splits its arguments, and the step that
// plays it. Adding a verb is adding a row (the table is in script_runner.cpp).
struct ScriptVerb {
  const char* name;
  int minArgs, maxArgs;
  bool lastIsText;  // the last argument takes the rest of the line
  // Plays the step in the running client; sets `failure` to say why it did not pass.
  engine::Task (*play)(ScriptRunner& runner, const ScriptStep& step, std::string& failure);
};

// The row of a verb; null when no step has that name.
const ScriptVerb* FindScriptVerb(std::string_view name);

// Parses a script; on a bad script returns nothing and says which line and why.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error);

// Replaces the escapes \n \r \t \\ of a script text.
std::string Unescape(const std::string& text);

}  // namespace client
