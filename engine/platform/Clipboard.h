// The clipboard's text. With a display it is the system clipboard (SDL's); without one (headless
// runs, tests) it is a clipboard of this process, so a copy can still be pasted back in the same run.
// In the browser a copy also goes to the page's clipboard, and a paste reads it there: the browser
// answers later, so a paste is asked for and its text taken when it has come.
#pragma once

#include <optional>
#include <string>

namespace engine::clipboard {

// Puts the text on the clipboard; false with the reason when it could not.
bool Put(const std::string& text, std::string& error);
// The clipboard's text as this process sees it; nothing with the reason when there is none.
std::optional<std::string> Get(std::string& error);

// A paste: asked for, then taken once it has come (at once on the desktop, at a later frame in a
// page). `text` is empty when there was nothing to paste; `error` then says why.
struct Paste {
    std::optional<std::string> text;
    std::string error;
};
void RequestPaste();
std::optional<Paste> TakePaste();

} // namespace engine::clipboard
