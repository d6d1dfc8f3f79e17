// What the player is told after collecting a raid's rewards, one message at a
// time: the opening message, one per item received as it is, then one per
// piece of equipment that was already owned and arrived as materials.
#pragma once

#include <string>
#include <vector>

#include "net/records/response_records.h"

namespace Molvex {

class RewardMessages {
 public:
  static constexpr const char* kOpeningText = "バトルの報酬を受取りました!!";
  static constexpr const char* kGetFormat = "{0}を{1}個ゲット!!";
  static constexpr const char* kConvertFormat = "\n\r{0}は既に所持している装備のため、{1}個の{2}に変換されました";

  // In showing order. An item whose name is the one a conversion names (exact
  // text) gets no line of its own: its conversion message stands for it.
  static std::vector<std::string> Build(const Zenfold::GetRewardApiResponse& response);
};

}  // namespace Molvex
