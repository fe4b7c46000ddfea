// The text form of the store. Strict on purpose: anything our writer would not produce is
// treated as damage, so a cut-off or foreign file is never half-loaded.
#include <charconv>
#include <cstdio>

#include "engine/storage/settings.h"

namespace vel {
namespace {

// Turns a settings map into text and back. formatSettings writes the header, then one line per key
// in the map's sorted order, then the trailer; parseSettings walks the same layout line by line,
// with unescapeKey and parseValue undoing what escapeKey and settingsValueText wrote. The first
// mismatch ends parsing with nullopt, so a caller gets a whole map or nothing. No state is kept
// between calls.
constexpr std::string_view kHeader = "velmoranth-settings 1";

// Space counts as not plain, as do control bytes and bytes from 0x7f up. An escaped key therefore
// holds no newline or '=', which lets parseSettings cut lines at '\n' and keys at the first '='.
bool plainKeyByte(unsigned char c) { return c > 0x20 && c < 0x7f && c != '\\' && c != '='; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void escapeKey(std::string_view key, std::string& out) {
    for (unsigned char c : key) {
        if (plainKeyByte(c)) {
            out.push_back(char(c));
        } else {
            // Room for the backslash, 'x', two hex digits and the terminating zero. The loop
            // variable is unsigned so that byte 0xc3 prints as c3 and is not sign-extended.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
}

std::optional<std::string> unescapeKey(std::string_view s) {
    std::string key;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = s[i];
        if (c == '\\') {
            // An escape needs four bytes counted from i, so the reads of s[i + 1] to s[i + 3] stay
            // inside the view.
            if (s.size() - i < 4 || s[i + 1] != 'x') return std::nullopt;
            int hi = hexDigit(s[i + 2]), lo = hexDigit(s[i + 3]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For "\x3d" this gives 3 * 16 + 13 = 61, the '=' character. The loop's own ++i steps
            // over the fourth byte.
            key.push_back(char(hi * 16 + lo));
            i += 3;
        } else if (plainKeyByte(c)) {
            key.push_back(char(c));
        } else {
            return std::nullopt;
        }
    }
    return key;
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops quietly at the first character it can't use, so "12abc" yields 12 with end
    // at 'a'; comparing end with the end of the text rejects it. A number out of range, such as
    // 3000000000 for an int32_t, is reported through ec.
    return ec == std::errc() && end == s.data() + s.size();
}

std::optional<SettingsValue> parseValue(char type, std::string_view s) {
    switch (type) {
        case 'b':
            if (s == "true") return SettingsValue(true);
            if (s == "false") return SettingsValue(false);
            return std::nullopt;
        case 'i': {
            int32_t v;
            if (parseNumber(s, v)) return SettingsValue(v);
            return std::nullopt;
        }
        case 'f': {
            float v;
            if (parseNumber(s, v)) return SettingsValue(v);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The letters follow the order of the alternatives in SettingsValue: bool is index 0, int32_t 1,
// float 2. Reordering the variant means reordering this string, and parseValue must know the same
// letters.
char typeLetter(const SettingsValue& v) { return "bif"[v.index()]; }

}  // namespace

std::string settingsValueText(const SettingsValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    char buf[64];
    // to_chars ignores the locale, and without a precision it writes the shortest float text that
    // from_chars turns back into the same value, so 0.1f becomes "0.1".
    auto r = std::holds_alternative<int32_t>(value)
                 ? std::to_chars(buf, buf + sizeof buf, std::get<int32_t>(value))
                 : std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
    return std::string(buf, r.ptr);
}

std::string formatSettings(const SettingsMap& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        out += typeLetter(value);
        out += ' ';
        escapeKey(key, out);
        out += '=';
        out += settingsValueText(value);
        out += '\n';
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

std::optional<SettingsMap> parseSettings(std::string_view text) {
    // Dropping the final newline leaves the trailer as the one piece with no '\n' after it, which
    // is how the loop below recognises it.
    if (text.empty() || text.back() != '\n') return std::nullopt;
    text.remove_suffix(1);
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos || text.substr(0, nl) != kHeader) return std::nullopt;
    text.remove_prefix(nl + 1);

    SettingsMap values;
    size_t lines = 0;
    for (;;) {
        nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (nl == std::string_view::npos) {
            // The last line must be the trailer with the number of entries above it.
            size_t count;
            if (line.substr(0, 4) != "end " || !parseNumber(line.substr(4), count)) return std::nullopt;
            if (count != lines) return std::nullopt;
            return values;
        }
        text.remove_prefix(nl + 1);
        size_t eq = line.find('=');
        // Four characters is the shortest entry, such as "i =1" with an empty key. If the type
        // letter itself is '=', eq - 2 wraps around and substr stops at the end of the line;
        // parseValue then refuses the letter.
        if (line.size() < 4 || line[1] != ' ' || eq == std::string_view::npos) return std::nullopt;
        auto key = unescapeKey(line.substr(2, eq - 2));
        auto value = parseValue(line[0], line.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        values.insert_or_assign(std::move(*key), *value);
        ++lines;
    }
}

}  // namespace vel
