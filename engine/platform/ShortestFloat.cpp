// Shortest round-trip float text built on printf: the fewest significant digits that read back to
// the same value, then laid out the way std::to_chars lays them out.
#include "engine/platform/ShortestFloat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::platform {

namespace {

// The exponent part as to_chars writes it: "e+06", "e-05", "e+38" (at least two digits).
std::string ExponentText(int exponent) {
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return std::string("e") + (exponent < 0 ? '-' : '+') + digits;
}

} // namespace

void AppendShortestFloatByPrintf(std::string& out, float value) {
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (value == 0.0f) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    // The fewest significant digits (1 to 9) that read back as the same float.
    char buffer[48];
    int precision = 1;
    for (; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    // buffer is "[-]D.DDDDe[+-]XX": split into sign, digits and exponent.
    std::string text = buffer;
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    scientific += ExponentText(exponent);

    std::string fixed;
    if (exponent >= 0) {
        if (exponent + 1 >= count) {
            // A whole number is written with its exact digits, as to_chars does (same length as the
            // shortest digits padded with zeros, so the choice below is unchanged).
            char whole[48];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(negative ? -value : value));
            fixed = whole;
        } else {
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    if (negative) out += '-';
    out += fixed.size() <= scientific.size() ? fixed : scientific;
}

void AppendShortestFloat(std::string& out, float value) {
#if defined(__cpp_lib_to_chars)
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#else
    AppendShortestFloatByPrintf(out, value);
#endif
}

} // namespace engine::platform
