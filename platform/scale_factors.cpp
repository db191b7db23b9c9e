/*
 * Rewrites Qt's two scaling variables in the process's own environment. The single factor goes
 * straight to wholeScaleFactor; the per-screen list is split first and its entries go through the
 * same function, so both follow one rounding rule.
 */
#include "platform/scale_factors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quorvel::platform {

std::optional<std::string> wholeScaleFactor(std::string_view value)
{
    // As Qt reads a factor: blanks around it and a plus sign are allowed.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus has to go first.
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    double factor = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, factor);
    // Stopping short of the end rejects trailing text, as in "1.5x".
    if (error != std::errc() || stop != end || !std::isfinite(factor) || factor <= 0)
        return std::nullopt;
    // 1.5 gives floor(2.0) = 2, 1.25 gives floor(1.75) = 1, and 0.3 gives 0, which max lifts to 1.
    const double whole = std::max(1.0, std::floor(factor + 0.5));
    // No screen's ratio: left to Qt as it stands.
    if (whole > 1024)
        return std::nullopt;
    return std::to_string(int(whole));
}

std::string wholeScreenScaleFactors(std::string_view value)
{
    std::string result;
    while (true) {
        const std::size_t split = value.find(';');
        const std::string_view entry = value.substr(0, split);
        const std::size_t equals = entry.find('=');
        // The name keeps its equals sign: "DP-1=1.75" splits into "DP-1=" and "1.75", while a bare
        // "1.25" has an empty name.
        const std::string_view name = equals == std::string_view::npos ? std::string_view() : entry.substr(0, equals + 1);
        const std::optional<std::string> whole = wholeScaleFactor(entry.substr(name.size()));
        result += whole ? std::string(name) + *whole : std::string(entry);
        // An empty entry is copied as it is, so the semicolons keep their number and places.
        if (split == std::string_view::npos)
            return result;
        result += ';';
        value.remove_prefix(split + 1);
    }
}

void takeScaleFactorsWhole()
{
    if (const char* factor = std::getenv("QT_SCALE_FACTOR"))
        if (const std::optional<std::string> whole = wholeScaleFactor(factor))
            ::setenv("QT_SCALE_FACTOR", whole->c_str(), 1);
    if (const char* factors = std::getenv("QT_SCREEN_SCALE_FACTORS"))
        ::setenv("QT_SCREEN_SCALE_FACTORS", wholeScreenScaleFactors(factors).c_str(), 1);
}

} // namespace quorvel::platform
