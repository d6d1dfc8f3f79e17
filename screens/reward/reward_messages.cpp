/*
 * Turns a reward response into the player's messages, using the converted names to decide which
 * items get a line of their own.
 */
#include "screens/reward/reward_messages.h"

#include <unordered_set>

#include "util/text_format.h"

namespace Molvex {

using Zenfold::FormatText;

std::vector<std::string> RewardMessages::Build(const Zenfold::GetRewardApiResponse& response) {
  std::vector<std::string> messages{kOpeningText};
  const auto& converted = response.convertItems;
  std::unordered_set<std::string> convertedNames;
  for (const auto& c : converted) convertedNames.insert(c.beforeConvertMaterialName);
  for (const Zenfold::RewardResponseData& item : response.rewardItems)
    if (!convertedNames.contains(item.name))
      messages.push_back(FormatText(kGetFormat, {item.name, std::to_string(item.num)}));
  // Each conversion gets its line, even one that matches no reward item. Items A and B with B
  // converted give three messages: opening, A, B's conversion.
  for (const auto& c : converted)
    messages.push_back(FormatText(
        kConvertFormat, {c.beforeConvertMaterialName, std::to_string(c.converMaterialNum), c.afterConvertMaterialName}));
  return messages;
}

}  // namespace Molvex
