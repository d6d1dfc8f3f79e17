/*
 * Builds the text behind the logging front: a red suffix for a label, and a log line that ends
 * with the scene path of its context object.
 */
#include "core/zf_debug.h"

#include "engine/object.h"
#include "engine/text.h"
#include "util/text_format.h"

namespace Zenfold {

void ZFDebug::AppendErrorText(engine::Text* label, std::string_view error) {
  if (!label) return;
  label->SetText(label->text() + FormatText(kErrorFormat, {std::string(error)}));
}

std::string ZFDebug::Line(std::string message, const engine::GameObject* context) {
  if (!context) return message;
  std::string path;
  // Climbs from the object to its root and puts each parent's name in front, so a Button under
  // Panel under Root reads "Root/Panel/Button".
  for (const engine::GameObject* o = context; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
  return message + " (" + path + ")";
}

}  // namespace Zenfold
