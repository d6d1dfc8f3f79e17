// A sound list: the BGM and SE clips of one group ("Home", "Battle", "System"),
// each under a numeric id. Loaded from the packaged resource "Sound/<list name>":
//   {"type": "SoundResourceList",
//    "bgmSound": [{"id": 1, "clip": "Sound/Bgm/Home"}],
//    "seSound":  [{"id": 3, "clip": "Sound/Se/Decide"}, ...]}
// Clips are resource paths without extension and load with the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio.h"
#include "engine/resources.h"

class SoundResourceList : public engine::Asset {
 public:
  struct SoundListNode {
    int id = 0;
    std::shared_ptr<engine::AudioClip> clip;  // null when the clip file is missing
  };

  std::string_view Kind() const override { return "SoundResourceList"; }
  // The list name: the last part of the resource path ("Sound/Home" -> "Home").
  const std::string& name() const { return name_; }

  std::vector<SoundListNode> bgmSound;
  std::vector<SoundListNode> seSound;

  // Entries that cannot be read are left out with one warning each; a clip that
  // does not load leaves its node without a clip.
  static std::shared_ptr<SoundResourceList> FromJson(const nlohmann::json& json, const std::string& path);
  static void RegisterAssetType();

 private:
  std::string name_;
};
