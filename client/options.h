// The command line of raid_client.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace client {

struct Options {
  bool headless = false;
  long long frames = -1;
  std::string screenshot;
  bool logScenes = false;
  std::string dataDir;
  std::string assetsDir;
  std::string apiHost = "127.0.0.1";
  std::string apiDomain;  // replaces everything after "http://" when set, or the whole address with a scheme
  std::string apiCaFile;  // PEM certificates trusted for https instead of the system store
  std::string script;
  std::string replay;  // an ended raid to replay without a server
  std::string scene;   // a developer scene (client/dev_scenes.h) instead of the game's flow
  double timeoutSeconds = 0;
  bool help = false;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace client
