// Strict number parsing for flags and script lines: the whole token must be a finite number.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace desktop {

inline std::optional<double> parseDouble(std::string_view s) {
    // A leading minus is accepted, as "--ad-delay -1" needs.
    if (s.empty() || s.front() == '+') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end test refuses trailing text such as "2s"; isfinite is needed because from_chars also
    // reads "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

inline std::optional<int64_t> parseInt(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for int64_t sets ec and is refused, not clamped.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "-1" is refused here, since from_chars takes a minus sign only for signed types.
inline std::optional<uint64_t> parseUnsigned(std::string_view s) {
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace desktop
