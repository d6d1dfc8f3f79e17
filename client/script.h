// UI scripts: the way end-to-end tests and demos play the game. One step a line,
// "#" starts a comment, texts may use \n \r \t \\ escapes. Steps drive real
// pointer and text events through the event system, never handlers directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace client {

struct ScriptStep {
  int number = 0;  // 1-based position among the steps
  int line = 0;    // line in the file
  std::string verb;
  std::vector<std::string> args;  // the last one of a text-taking verb is the rest of the line
};

// Parses a script; on a bad script returns nothing and says which line and why.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error);

// Replaces the escapes \n \r \t \\ of a script text.
std::string Unescape(const std::string& text);

}  // namespace client
