// The message popups of the raid screens. Both are closed only by their own
// buttons, never by a tap on the dimming plate: each leads somewhere (a scene
// change, a server call) that a stray tap must not skip.
#pragma once

#include <functional>
#include <string>

namespace Molvex {

// A one-button message; `onOk` runs after the popup has closed. Nothing is
// shown when the message popup cannot be opened.
void ShowRaidMessage(const std::string& text, std::function<void()> onOk);
// A question with OK and No; No only closes it.
void AskRaidQuestion(const std::string& text, std::function<void()> onOk);

}  // namespace Molvex
