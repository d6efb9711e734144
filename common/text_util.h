#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelbo {

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Characters `start` (from 1) to start + length - 1 of `text`, cut to what
// exists: the safe form of the classic Mid().
std::string_view mid(std::string_view text, size_t start, size_t length = std::string_view::npos);

// A decimal number as typed: optional spaces and sign, digits with an
// optional fraction. Nothing else reads as a number.
std::optional<double> parseNumber(std::string_view text);

// A number taken to the nearest whole number, halves to the even one.
std::optional<long long> parseWholeNumber(std::string_view text);

// Nearest whole number, halves to the even neighbour (banker's rounding).
double roundHalfEven(double value);

std::string zeroPad(long long value, int width);

// At most `maxBytes` bytes of `text`, cut before a UTF-8 sequence that
// would not fit whole, so no character is split.
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

// The character of the UTF-8 sequence at `at`, and `at` moved past it; nothing
// (and `at` past the one byte) where no valid sequence starts: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a value
// past U+10FFFF.
std::optional<char32_t> nextUtf8(std::string_view text, size_t& at);
void appendUtf8(std::string& out, char32_t code);

// Text from outside (guide text, stream servers) shown on a terminal or kept
// in a log: control characters (C0, DEL, C1) are written as escapes ("\x1b",
// "\u009b"), so an escape sequence cannot move the cursor, set the title or
// clear the screen; bytes that are not UTF-8 are written as "\xff". Tabs stay.
std::string escapeControls(std::string_view text);

// Secrets that stream addresses carry, masked for a log: the password of
// "scheme://user:password@host", and the values of query parameters named
// like a password, a token or a key ("?token=...", "&api_key=...").
std::string maskCredentials(std::string_view text);

}  // namespace kelbo
