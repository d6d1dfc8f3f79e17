/*
 * Splits script text into steps, with the verb table deciding how each line's arguments are cut
 * and counted. The first bad line ends the parse, so a returned list holds only known verbs with a
 * fitting number of arguments. An empty script gives an empty list.
 */
#include "client/script.h"

#include <sstream>

namespace client {

namespace {
// Dropping \r as well lets files with Windows line ends parse.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += c; break;
    }
  }
  return out;
}

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error) {
  std::vector<ScriptStep> steps;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    // Only a # that opens the line makes a comment; later in a line it belongs to the arguments.
    if (line.empty() || line[0] == '#') continue;
    ScriptStep step;
    step.line = lineNo;
    size_t sp = line.find_first_of(" \t");
    step.verb = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string{} : Trim(line.substr(sp));
    const ScriptVerb* verb = FindScriptVerb(step.verb);
    if (!verb) {
      error = "line " + std::to_string(lineNo) + ": unknown step \"" + step.verb + "\"";
      return std::nullopt;
    }
    const ScriptVerb& v = *verb;
    while (!rest.empty()) {
      // For type, with two arguments, the first word is the target and all that follows is one
      // text, its inner spaces kept.
      if (v.lastIsText && static_cast<int>(step.args.size()) == v.maxArgs - 1) {
        step.args.push_back(Unescape(rest));
        break;
      }
      size_t cut = rest.find_first_of(" \t");
      step.args.push_back(rest.substr(0, cut));
      rest = cut == std::string::npos ? std::string{} : Trim(rest.substr(cut));
    }
    int n = static_cast<int>(step.args.size());
    if (n < v.minArgs || n > v.maxArgs) {
      error = "line " + std::to_string(lineNo) + ": " + step.verb + " takes " +
              (v.minArgs == v.maxArgs ? std::to_string(v.minArgs) : std::to_string(v.minArgs) + " to " + std::to_string(v.maxArgs)) +
              " argument(s), got " + std::to_string(n);
      return std::nullopt;
    }
    step.number = static_cast<int>(steps.size()) + 1;
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace client
