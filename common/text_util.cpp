#include "text_util.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kelbo {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view mid(std::string_view text, size_t start, size_t length) {
    if (start == 0 || start > text.size()) return {};
    return text.substr(start - 1, length);
}

std::optional<double> parseNumber(std::string_view text) {
    size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipSpaces();
    const size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    const std::string number(text.substr(begin, i - begin));
    skipSpaces();
    if (i != text.size()) return std::nullopt;
    return std::strtod(number.c_str(), nullptr);
}

double roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<long long> parseWholeNumber(std::string_view text) {
    const auto number = parseNumber(text);
    if (!number || std::abs(*number) > 9.0e15) return std::nullopt;
    return static_cast<long long>(roundHalfEven(*number));
}

std::string zeroPad(long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string_view utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut sequence; a
    // sequence has at most three, which also bounds the loss for 8-bit text
    // that is not UTF-8.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i)
        --end;
    return text.substr(0, end);
}

std::optional<char32_t> nextUtf8(std::string_view text, size_t& at) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    const size_t start = at++;
    if (lead < 0x80) return lead;
    const size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || start + length > text.size()) return std::nullopt;
    char32_t code = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(start + k) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(start + k) & 0x3Fu);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    at = start + length;
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

namespace {

void appendHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xFu];
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

bool secretName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"pass", "pwd", "token", "key", "secret", "auth", "sig"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const auto code = nextUtf8(text, at);
        if (!code) appendHex(out, "\\x", static_cast<unsigned char>(text[start]), 2);
        else if (*code == '\t') out += '\t';
        else if (*code < 0x20 || *code == 0x7F) appendHex(out, "\\x", static_cast<unsigned>(*code), 2);
        else if (*code >= 0x80 && *code <= 0x9F) appendHex(out, "\\u", static_cast<unsigned>(*code), 4);
        else out.append(text.substr(start, at - start));
    }
    return out;
}

std::string maskCredentials(std::string_view text) {
    std::string out(text);
    // scheme://user:password@host
    for (size_t scheme = out.find("://"); scheme != std::string::npos; scheme = out.find("://", scheme + 3)) {
        const size_t start = scheme + 3;
        const size_t end = out.find_first_of("/?# \t\"'", start);
        const size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
        if (at == std::string::npos || at < start) continue;
        const size_t colon = out.find(':', start);
        if (colon == std::string::npos || colon > at) continue;
        out.replace(colon + 1, at - colon - 1, "***");
    }
    // name=value after "?" or "&" (also "|" header suffixes)
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '?' && out[i] != '&' && out[i] != '|') continue;
        size_t nameEnd = i + 1;
        while (nameEnd < out.size() && isWordChar(out[nameEnd])) ++nameEnd;
        if (nameEnd == i + 1 || nameEnd >= out.size() || out[nameEnd] != '=') continue;
        if (!secretName(std::string_view(out).substr(i + 1, nameEnd - i - 1))) continue;
        size_t valueEnd = nameEnd + 1;
        while (valueEnd < out.size() && out[valueEnd] != '&' && out[valueEnd] != '#' && out[valueEnd] != ' ' &&
               out[valueEnd] != '"' && out[valueEnd] != '\'')
            ++valueEnd;
        out.replace(nameEnd + 1, valueEnd - nameEnd - 1, "***");
    }
    return out;
}

}  // namespace kelbo
