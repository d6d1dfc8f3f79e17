/*
 * Keeps a battle's log as finished sentences and shows the latest ones on a label. AddLog has
 * Sentence build the text, appends it and refreshes the label; both the label and the full log
 * read the stored lines backwards through Newest. Names are filled in when a sentence is built, so
 * a later Initialize leaves stored lines as they are.
 */
#include "battle/replay_battle_log.h"

#include <algorithm>

#include "engine/template.h"
#include "util/text_format.h"

namespace Molvex {

namespace {

using Command = BattleCommandData::CommandType;
using Action = BattleCommandData::ActionType;

std::string_view ActionText(Action action) {
  switch (action) {
    case Action::Attack: return "攻撃";
    case Action::Critical: return "攻撃がクリティカルヒット";
    case Action::Kill: return "止めを刺した";
  }
  return "";
}

}  // namespace

void BattleLog::Initialize(std::string userName, std::string enemyName) {
  _userName = std::move(userName);
  _enemyName = std::move(enemyName);
}

std::string BattleLog::Sentence(const BattleCommandData& commandData) const {
  std::string_view first, second;
  switch (commandData._commandType()) {
    case Command::PlayerToEnemy: first = _userName; second = _enemyName; break;
    case Command::EnemyToPlayer: first = _enemyName; second = _userName; break;
    case Command::OtherToEnemy: first = OtherPlayersName; second = _enemyName; break;
  }
  // A critical hit of 12 by A on B becomes "AがBに攻撃がクリティカルヒット、12ダメージを与えた".
  return Zenfold::FormatText(std::string(CommandFormat),
                             {std::string(first), std::string(second), std::string(ActionText(commandData._actionType())),
                              std::to_string(commandData._param())});
}

void BattleLog::AddLog(const BattleCommandData& commandData) {
  _lines.push_back(Sentence(commandData));
  if (engine::Text* text = _text.get()) text->SetText(Newest(static_cast<size_t>(kShownLines)));
}

std::string BattleLog::_logText() const { return Newest(_lines.size()); }

std::string BattleLog::Newest(size_t count) const {
  // Without this cap the unsigned subtraction below would wrap around: 3 stored lines and a count
  // of 40 must start at index 0.
  count = std::min(count, _lines.size());
  size_t size = 0;
  for (size_t i = _lines.size() - count; i < _lines.size(); ++i) size += _lines[i].size() + 1;
  std::string out;
  out.reserve(size);
  // i stays one above the index it reads, so the loop can end at 0 without an unsigned counter
  // passing below it.
  for (size_t i = _lines.size(); i > _lines.size() - count; --i) {
    out += _lines[i - 1];
    out += '\n';
  }
  return out;
}

void BattleLog::Deserialize(const engine::TemplateFields& f) { _text = f.ComponentOf<engine::Text>("_text"); }

}  // namespace Molvex
