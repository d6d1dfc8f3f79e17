// Whole-file helpers of the engine (resources) and of the preference store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// ReadTextFile is empty when the file is missing or unreadable.
// With `maxBytes`, a file longer than that is refused the same way, before it is read whole.
std::optional<std::string> ReadTextFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);
// Writes `text` to `path` via a temporary file in the same folder, flushed and
// fsynced before it is renamed over `path`. False on any failure (and `path`
// keeps its previous content).
bool WriteFileAtomic(const std::string& path, std::string_view text);

}  // namespace engine
