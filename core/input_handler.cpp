/*
 * Loads the authored switch that gates all three callbacks together.
 */
#include "core/input_handler.h"

#include "engine/template.h"

namespace Zenfold {

void InputHandler::Deserialize(const engine::TemplateFields& f) { f.Read("isEnableCallback", isEnableCallback); }

}  // namespace Zenfold
