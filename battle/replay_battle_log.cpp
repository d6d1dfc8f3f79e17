#include "battle/replay_battle_log.h"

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

// The first `lines` lines of `text`, line breaks included.
std::string_view Head(std::string_view text, int lines) {
  size_t at = 0;
  for (int i = 0; i < lines; ++i) {
    at = text.find('\n', at);
    if (at == std::string_view::npos) return text;
    ++at;
  }
  return text.substr(0, at);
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
  return Zenfold::FormatText(std::string(CommandFormat),
                             {std::string(first), std::string(second), std::string(ActionText(commandData._actionType())),
                              std::to_string(commandData._param())});
}

void BattleLog::AddLog(const BattleCommandData& commandData) {
  _logText = Sentence(commandData) + "\n" + _logText;
  if (engine::Text* text = _text.get()) text->SetText(std::string(Head(_logText, kShownLines)));
}

void BattleLog::Deserialize(const engine::TemplateFields& f) { _text = f.ComponentOf<engine::Text>("_text"); }

}  // namespace Molvex
