/*
 * Turns lists of sprite names into the text of a C++ header with one struct of string constants
 * per list. For each list, Writer looks up how it is spelled, checks its names, then appends its
 * structs to one output stream. Structs already written are remembered, since a later list may be
 * expressed through them, so the order of the lists matters. A list that cannot be written throws,
 * and no text is returned.
 */
#include "tools/assetgen/atlas_keys_header.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace assetgen {

std::string AtlasKeyConstant(const std::string& name) {
  // Only the first four characters are tested, in lower case, and the prefix is replaced before
  // the rest is raised: "iconic" becomes "ICON_IC".
  std::string out = name.compare(0, 4, "icon") == 0 ? "ICON_" + name.substr(4) : name;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Letters, digits and underscores are accepted; a name such as "goal-1" gives the empty
    // string, which callers treat as a failure.
    if (!std::isalnum(u) && c != '_') return {};
    c = static_cast<char>(std::toupper(u));
  }
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) return {};
  return out;
}

namespace {

// How a list is spelled in the header.
enum class Form {
  Plain,      // one struct
  PerSeries,  // one struct per icon series, and the list's struct deriving from them all
  Joined,     // the list's struct derives from the earlier structs whose names it runs through
};

struct ListForm {
  const char* key;
  Form form;
  const char* what;  // the comment above the struct
};

// Matched by list key. A new list needs an entry here, or FormOf throws.
const ListForm kForms[] = {
    {"WeaponAtlasKey", Form::Plain, "Weapon icons"},
    {"ArmorAtlasKey", Form::PerSeries, "Armour icons"},
    {"MaterialAtlasKey", Form::Joined, "Material icons"},
    {"AttrAtlasKey", Form::Plain, "Attribute icons: neutral, fire, water, wind, light, dark"},
    {"TutorialAtlasKey", Form::Plain, "Tutorial pages, in page order"},
};

// A struct already written, which a joined list may derive from.
struct Block {
  std::string type;
  std::vector<std::string> names;
};

class Writer {
 public:
  // Meant to be called once per Writer, as the stream and the remembered structs keep growing.
  // Names are checked before a list's first struct is written.
  std::string Text(const std::vector<SpriteAtlasList>& lists) {
    os_ << "// Generated at build time by raid_atlas_keys_gen from the asset generator's sprite\n"
           "// atlas lists (tools/assetgen/icon_names.cpp): change the names there, not here.\n"
           "//\n"
           "// The names of the five sprite atlases, one constant per sprite: the name in upper\n"
           "// case with \"ICON_\" in place of \"icon\"; `All` lists each atlas in sprite order.\n"
           "#pragma once\n"
           "\n"
           "#include <array>\n"
           "#include <cstddef>\n"
           "\n"
           "namespace Zenfold {\n"
           "\n"
           "// Both lists, in order, as one.\n"
           "template <std::size_t A, std::size_t B>\n"
           "constexpr std::array<const char*, A + B> JoinKeys(const std::array<const char*, A>& a, "
           "const std::array<const char*, B>& b) {\n"
           "  std::array<const char*, A + B> out{};\n"
           "  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];\n"
           "  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];\n"
           "  return out;\n"
           "}\n";
    for (const SpriteAtlasList& list : lists) {
      const ListForm& form = FormOf(list.key);
      CheckNames(list);
      os_ << "\n";
      switch (form.form) {
        case Form::Plain: Plain(list.key, list.names, form.what); break;
        case Form::PerSeries: PerSeries(list, form.what); break;
        case Form::Joined: Joined(list, form.what); break;
      }
    }
    os_ << "\n}  // namespace Zenfold\n";
    return os_.str();
  }

 private:
  static const ListForm& FormOf(const std::string& key) {
    for (const ListForm& f : kForms)
      if (key == f.key) return f;
    throw std::runtime_error("atlas key header: no form for the list " + key);
  }

  // Two different names can still collide after upper-casing, as "goal_a" and "GOAL_A" do, and one
  // struct cannot hold the same constant twice. Only names within one list are compared; separate
  // lists may share names, which a joined list depends on.
  static void CheckNames(const SpriteAtlasList& list) {
    std::set<std::string> names, constants;
    for (const std::string& name : list.names) {
      const std::string constant = AtlasKeyConstant(name);
      if (constant.empty()) throw std::runtime_error(list.key + ": \"" + name + "\" gives no constant name");
      if (!names.insert(name).second) throw std::runtime_error(list.key + ": " + name + " is listed twice");
      if (!constants.insert(constant).second)
        throw std::runtime_error(list.key + ": two names give the constant " + constant);
    }
  }

  void Plain(const std::string& type, const std::vector<std::string>& names, const std::string& what) {
    os_ << "// " << what << " (" << names.size() << ").\n";
    os_ << "struct " << type << " {\n";
    for (const std::string& n : names)
      os_ << "  static constexpr const char* " << AtlasKeyConstant(n) << " = \"" << n << "\";\n";
    os_ << "  static constexpr std::array<const char*, " << names.size() << "> All = {\n";
    for (const std::string& n : names) os_ << "      " << AtlasKeyConstant(n) << ",\n";
    os_ << "  };\n};\n";
    // Series structs pass through here too, so a joined list can use a single series as well as a
    // whole list.
    blocks_.push_back({type, names});
  }

  // Splits the list wherever the series letter changes, writes a plain struct for each run, then a
  // struct deriving from them all. Letters D, D, H, F give three runs of 2, 1 and 1 names.
  void PerSeries(const SpriteAtlasList& list, const std::string& what) {
    std::vector<std::pair<char, std::vector<std::string>>> runs;
    for (const std::string& name : list.names) {
      IconName icon;
      if (!ParseIconName(name, icon)) throw std::runtime_error(list.key + ": " + name + " is not an icon name");
      if (runs.empty() || runs.back().first != icon.series) {
        // A series that returns after another one, as in D, H, D, would need two structs of the
        // same name, and merging them would change the sprite order.
        for (const auto& run : runs)
          if (run.first == icon.series)
            throw std::runtime_error(list.key + ": series " + std::string(1, icon.series) + " comes in two runs");
        runs.push_back({icon.series, {}});
      }
      runs.back().second.push_back(name);
    }
    std::vector<std::string> parts;
    for (const auto& [series, names] : runs) {
      parts.push_back(list.key + series);
      Plain(parts.back(), names, what + ", series " + series);
      os_ << "\n";
    }
    std::string order;
    for (size_t i = 0; i < runs.size(); ++i)
      order += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + std::string(1, runs[i].first);
    Derived(list, what + " (" + std::to_string(list.names.size()) + "): the series " + order + " in that order.",
            parts);
  }

  // At each position the longest matching struct is taken and the search moves on behind it,
  // without revisiting earlier choices. CheckNames has ruled out repeated names, so the same
  // struct cannot be picked twice and become a duplicate base.
  void Joined(const SpriteAtlasList& list, const std::string& what) {
    // Greedy, longest block first: the lists it is made of are whole earlier lists.
    std::vector<std::string> parts;
    for (size_t at = 0; at < list.names.size();) {
      const Block* best = nullptr;
      for (const Block& b : blocks_) {
        // The length test also keeps std::equal from reading past the end of the list.
        const bool fits = !b.names.empty() && b.names.size() <= list.names.size() - at;
        // On equal length the struct written first stays the choice.
        if (!fits || (best && b.names.size() <= best->names.size())) continue;
        if (std::equal(b.names.begin(), b.names.end(), list.names.begin() + static_cast<std::ptrdiff_t>(at)))
          best = &b;
      }
      if (!best)
        throw std::runtime_error(list.key + ": from " + list.names[at] + " on it is not a run of whole earlier lists");
      parts.push_back(best->type);
      at += best->names.size();
    }
    std::string order;
    for (size_t i = 0; i < parts.size(); ++i) order += (i == 0 ? "" : ", then ") + parts[i];
    Derived(list, what + " (" + std::to_string(list.names.size()) + "): " + order + ".", parts);
  }

  // The list's struct deriving from `parts`, its All their lists joined in order.
  void Derived(const SpriteAtlasList& list, const std::string& comment, const std::vector<std::string>& parts) {
    if (parts.empty()) throw std::runtime_error(list.key + ": the list is empty");
    std::string all = parts[0] + "::All";
    // JoinKeys takes two arrays, so the calls nest to the left: parts A, B and C give
    // JoinKeys(JoinKeys(A::All, B::All), C::All). A single part just reuses its All.
    for (size_t i = 1; i < parts.size(); ++i) all = "JoinKeys(" + all + ", " + parts[i] + "::All)";
    os_ << "// " << comment << "\n";
    os_ << "struct " << list.key << " : ";
    for (size_t i = 0; i < parts.size(); ++i) os_ << (i ? ", " : "") << parts[i];
    os_ << " {\n  static constexpr auto All = " << all << ";\n};\n";
    // Recorded under the full name list, so later joined lists can match this struct as one block.
    blocks_.push_back({list.key, list.names});
  }

  std::ostringstream os_;
  std::vector<Block> blocks_;
};

}  // namespace

// A fresh Writer for each call means nothing carries over from earlier calls.
std::string AtlasKeysHeader(const std::vector<SpriteAtlasList>& lists) { return Writer().Text(lists); }

}  // namespace assetgen
