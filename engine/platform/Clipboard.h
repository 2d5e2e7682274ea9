// The clipboard's text. With a display it is the system clipboard (SDL's); without one (headless
// runs, tests) it is a clipboard of this process, so a copy can still be pasted back in the same run.
// In the browser the page adds its own clipboard and share sheet (PlatformWeb).
#pragma once

#include <optional>
#include <string>

namespace engine::clipboard {

// Puts the text on the clipboard; false with the reason when it could not.
bool Put(const std::string& text, std::string& error);
// The clipboard's text; nothing with the reason when there is none or it cannot be read.
std::optional<std::string> Get(std::string& error);
// Whether this process uses its own clipboard (no display), so a message can say so.
bool ProcessOwn();

} // namespace engine::clipboard
