// The shortest text that reads back as the same float (or double), as std::to_chars(first, last, value)
// writes it (fixed or scientific, whichever is shorter; fixed on a tie). Some standard libraries (the browser
// build's) have no floating-point to_chars; this gives the same characters everywhere.
#pragma once

#include <string>

namespace engine::platform {

void AppendShortestFloat(std::string& out, float value);
void AppendShortestDouble(std::string& out, double value);

// The same text, always made with printf; what AppendShortestFloat uses where the library lacks
// floating-point to_chars. Public so tests can hold it to to_chars where both exist.
void AppendShortestFloatByPrintf(std::string& out, float value);
void AppendShortestDoubleByPrintf(std::string& out, double value);

} // namespace engine::platform
