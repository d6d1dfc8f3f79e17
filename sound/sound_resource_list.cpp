/*
 * Turns the JSON of a sound list into a SoundResourceList and loads its clips on the way.
 * RegisterAssetType gives the resource system a parser that hands the JSON and its path to
 * FromJson, which names the list and fills both clip vectors through ReadNodes. A bad entry costs
 * only itself, so a list always comes back.
 */
#include "sound/sound_resource_list.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace {

std::vector<SoundResourceList::SoundListNode> ReadNodes(const nlohmann::json& json, const char* field,
                                                        const std::string& path) {
  std::vector<SoundResourceList::SoundListNode> nodes;
  auto it = json.find(field);
  // A list may leave out either group: a missing field gives an empty vector without a warning,
  // while a field of the wrong type warns.
  if (it == json.end()) return nodes;
  if (!it->is_array()) {
    engine::LogWarning("sound list ", path, ": \"", field, "\" is not an array");
    return nodes;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& entry = (*it)[i];
    // An entry that is no object gets end() for both, and the is_object test below settles it
    // before either iterator is dereferenced.
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    auto clip = entry.is_object() ? entry.find("clip") : entry.end();
    if (!entry.is_object() || id == entry.end() || !id->is_number_integer() || clip == entry.end() ||
        !clip->is_string()) {
      engine::LogWarning("sound list ", path, ": ", field, "[", i, "] needs an integer \"id\" and a \"clip\" path");
      continue;
    }
    SoundResourceList::SoundListNode node;
    node.id = id->get<int>();
    const std::string clipPath = clip->get<std::string>();
    node.clip = engine::Resources::Load<engine::AudioClip>(clipPath);
    if (!node.clip) engine::LogWarning("sound list ", path, ": ", field, "[", i, "]: no audio clip \"", clipPath, "\"");
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace

std::shared_ptr<SoundResourceList> SoundResourceList::FromJson(const nlohmann::json& json, const std::string& path) {
  auto list = std::make_shared<SoundResourceList>();
  size_t slash = path.find_last_of('/');
  list->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  list->bgmSound = ReadNodes(json, "bgmSound", path);
  list->seSound = ReadNodes(json, "seSound", path);
  return list;
}

void SoundResourceList::RegisterAssetType() {
  engine::Resources::RegisterJsonType("SoundResourceList",
                                      [](nlohmann::json json, const std::string& path) -> std::shared_ptr<engine::Asset> {
                                        return FromJson(json, path);
                                      });
}
