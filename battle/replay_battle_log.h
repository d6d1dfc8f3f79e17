// The battle log: one Japanese sentence per playback command, newest on top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/logic/battle_command.h"
#include "engine/object.h"
#include "engine/text.h"

namespace Molvex {

class BattleLog : public engine::Component {
  ENGINE_COMPONENT(BattleLog)
 public:
  static constexpr std::string_view CommandFormat = "{0}が{1}に{2}、{3}ダメージを与えた";
  static constexpr std::string_view OtherPlayersName = "みんな";
  // The label shows this many newest lines: older ones are below its bottom
  // edge anyway, and a replay of thousands of commands must not lay out the
  // whole log on every new line.
  static constexpr int kShownLines = 40;

  engine::Ref<engine::Text> _text;
  std::string _userName;
  std::string _enemyName;

  void Initialize(std::string userName, std::string enemyName);
  // Puts the command's sentence on top. An unknown type leaves both names
  // empty, an unknown action the action text. Costs the same however long the
  // log already is.
  void AddLog(const BattleCommandData& commandData);
  // The whole log, newest line first, each line ending in a line break; empty at
  // start. Composed on each call: meant for reading it, not for every frame.
  std::string _logText() const;
  size_t LineCount() const { return _lines.size(); }
  // The sentence for one command.
  std::string Sentence(const BattleCommandData& commandData) const;

  // Authored field: "_text" (object path of the label).
  void Deserialize(const engine::TemplateFields& f) override;

 private:
  // The newest `count` lines, newest first, each with its line break.
  std::string Newest(size_t count) const;

  std::vector<std::string> _lines;  // oldest first, so adding one appends
};

}  // namespace Molvex
