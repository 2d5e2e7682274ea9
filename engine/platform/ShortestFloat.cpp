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
    std::string text = "e";
    text += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

// The shortest digits for a float (up to 9 significant) or a double (up to 17).
template <typename T> void AppendShortestByPrintf(std::string& out, T value) {
    constexpr int MaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    // The fewest significant digits that read back as the same value.
    char buffer[48];
    int precision = 1;
    for (; precision < MaxDigits; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buffer, nullptr))
                                                  : static_cast<T>(std::strtod(buffer, nullptr));
        if (back == value) break;
    }
    if (precision == MaxDigits)
        std::snprintf(buffer, sizeof buffer, "%.*e", MaxDigits - 1, static_cast<double>(value));
    // buffer is "[-]D.DDDDe[+-]XX": split into sign, digits and exponent.
    std::string text = buffer;
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    scientific += ExponentText(exponent);

    std::string fixed;
    if (exponent >= 0) {
        if (exponent + 1 >= count) {
            // A whole number is written with its exact digits, as to_chars does (same length as the
            // shortest digits padded with zeros, so the choice below is unchanged).
            char whole[320];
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

} // namespace

void AppendShortestFloatByPrintf(std::string& out, float value) {
    AppendShortestByPrintf(out, value);
}
void AppendShortestDoubleByPrintf(std::string& out, double value) {
    AppendShortestByPrintf(out, value);
}

void AppendShortestFloat(std::string& out, float value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#else
    AppendShortestFloatByPrintf(out, value);
#endif
}

void AppendShortestDouble(std::string& out, double value) {
#if defined(__cpp_lib_to_chars)
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#else
    AppendShortestDoubleByPrintf(out, value);
#endif
}

} // namespace engine::platform
