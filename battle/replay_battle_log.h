// The battle log: one Japanese sentence per playback command, newest on top.
#pragma once

#include <string>
#include <string_view>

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
  std::string _logText;  // the whole log, newest line first
  std::string _userName;
  std::string _enemyName;

  void Initialize(std::string userName, std::string enemyName);
  // Puts the command's sentence on top. An unknown type leaves both names
  // empty, an unknown action the action text.
  void AddLog(const BattleCommandData& commandData);
  // The sentence for one command.
  std::string Sentence(const BattleCommandData& commandData) const;

  // Authored field: "_text" (object path of the label).
  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Molvex
