/*
 * Reads the command line in one pass from left to right, each option filling one field of Options,
 * and builds the help text around the table of developer scenes. The first bad option ends the
 * parse with its message in error. A repeated option keeps its last value. Whether a named scene
 * or file exists, and which options go together, is left to the caller.
 */
#include "client/options.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "client/dev_scenes.h"

namespace client {

const char* Usage() {
  // Built on the first call and kept for the whole run, so the pointer returned stays valid.
  static const std::string text = [] {
    std::string scenes;
    for (const DevScene& scene : DevScenes()) {
      std::string name(scene.name);
      // Pads names to a column of 15: Battle has 6 letters and gets 9 spaces. A name of 15 or more
      // still gets one, which also keeps the unsigned subtraction from wrapping.
      scenes += "                        " + name + std::string(name.size() < 15 ? 15 - name.size() : 1, ' ') +
                std::string(scene.what) + "\n";
    }
    return std::string(
         "usage: raid_client [options]\n"
         "  --headless          no window, dummy audio, fixed 1/60 s frames as fast as possible\n"
         "  --frames N          exit after N frames\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --log-scenes        print \"scene: <name>\" each time a scene change completes\n"
         "  --data-dir DIR      preference store and persistent data (default: XDG data folder)\n"
         "  --assets DIR        packaged resources root (default: the built assets)\n"
         "  --api-host HOST     game server host (default 127.0.0.1)\n"
         "  --api-domain TEXT   replaces everything after \"http://\" in the server address;\n"
         "                      the whole address when it starts with http:// or https://\n"
         "  --api-ca-file FILE  trust the PEM certificates of FILE for https instead of the system's\n"
         "  --script FILE       run a UI script; exit 0 when every step passed\n"
         "  --timeout S         give up (exit 1) after S seconds\n"
         "  --replay FILE       play the ended raid of FILE (a record or a getEndRaidList answer) without a server\n"
         "  --scene NAME        open a developer scene right after the boot instead of the game:\n") +
           scenes + "  --help              this text\n";
  }();
  return text.c_str();
}

namespace {
// Larger than any run needs (a billion frames, or seconds), small enough for a frame count and a
// steady_clock deadline.
constexpr double kMaxOptionNumber = 1e9;
}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that starts with dashes, and moves i past it
    // so the loop does not read it as an option. The name a still refers to the option itself.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) { error = a + " needs a value"; return false; }
      out = args[++i];
      return true;
    };
    auto number = [&](auto& out, bool allowFraction) {
      std::string text;
      if (!value(text)) return false;
      char* end = nullptr;
      // strtod also reads exponents, so --frames 1e3 means 1000, while --frames 2.5 fails and
      // --timeout 2.5 passes.
      double v = std::strtod(text.c_str(), &end);
      // Bounded before any cast: "inf", "nan" or 1e300 would not fit a frame count or a clock's duration.
      if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > kMaxOptionNumber ||
          (!allowFraction && v != std::floor(v))) {
        // The limit goes through long long because to_string of a double would add six decimals.
        error = a + " needs a " + (allowFraction ? "non-negative number" : "non-negative whole number") +
                " up to " + std::to_string(static_cast<long long>(kMaxOptionNumber)) + ", not \"" + text + "\"";
        return false;
      }
      out = static_cast<std::remove_reference_t<decltype(out)>>(v);
      return true;
    };
    bool ok = true;
    if (a == "--headless") o.headless = true;
    else if (a == "--log-scenes") o.logScenes = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") ok = number(o.frames, false);
    else if (a == "--timeout") ok = number(o.timeoutSeconds, true);
    else if (a == "--screenshot") ok = value(o.screenshot);
    else if (a == "--data-dir") ok = value(o.dataDir);
    else if (a == "--assets") ok = value(o.assetsDir);
    else if (a == "--api-host") ok = value(o.apiHost);
    else if (a == "--api-domain") ok = value(o.apiDomain);
    else if (a == "--api-ca-file") ok = value(o.apiCaFile);
    else if (a == "--script") ok = value(o.script);
    else if (a == "--replay") ok = value(o.replay);
    else if (a == "--scene") ok = value(o.scene);
    else { error = "unknown option " + a; ok = false; }
    // value, number or the last branch has already written the message.
    if (!ok) return std::nullopt;
  }
  return o;
}

}  // namespace client
