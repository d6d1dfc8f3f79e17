#include "screens/reward/reward_messages.h"

#include <algorithm>

#include "util/text_format.h"

namespace Molvex {

using Zenfold::FormatText;

std::vector<std::string> RewardMessages::Build(const Zenfold::GetRewardApiResponse& response) {
  std::vector<std::string> messages{kOpeningText};
  const auto& converted = response.convertItems;
  for (const Zenfold::RewardResponseData& item : response.rewardItems) {
    const bool isConverted = std::any_of(converted.begin(), converted.end(),
                                         [&item](const auto& c) { return c.beforeConvertMaterialName == item.name; });
    if (!isConverted) messages.push_back(FormatText(kGetFormat, {item.name, std::to_string(item.num)}));
  }
  for (const auto& c : converted)
    messages.push_back(FormatText(
        kConvertFormat, {c.beforeConvertMaterialName, std::to_string(c.converMaterialNum), c.afterConvertMaterialName}));
  return messages;
}

}  // namespace Molvex
