#include "base/text.h"

#include <limits>
#include <vector>

#include "base/error.h"

namespace tavrel::base {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Knuth-Morris-Pratt: fail[k] = length of the longest proper border of
// pattern[0..k].
std::vector<std::size_t> BorderTable(std::string_view pattern) {
  std::vector<std::size_t> fail(pattern.size(), 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = fail[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    fail[i] = k;
  }
  return fail;
}

std::string ReplaceEachOnce(std::string_view text, std::string_view pattern, std::string_view replacement) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(pattern, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::size_t Pos(std::string_view needle, std::string_view text) {
  if (needle.empty()) return 0;
  const std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool Contains(std::string_view text, std::string_view needle) { return Pos(needle, text) != 0; }

std::string Copy(std::string_view text, long long index, long long count) {
  if (count < 1) return {};
  if (index < 1) index = 1;
  const auto start = static_cast<unsigned long long>(index - 1);
  if (start >= text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
}

// Restarting the search from the start after each replacement is quadratic.
// The text before a replacement held no occurrence, so the only new ones can
// begin in the last len(pattern)-1 bytes before it; the matcher state kept for
// every output byte already holds exactly that, so we rewind to it and feed
// the replacement and the rest of the text through the matcher again.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return std::string(text);
  if (replacement.find(pattern) != std::string_view::npos) {
    return ReplaceEachOnce(text, pattern, replacement);
  }
  if (text.find(pattern) == std::string_view::npos) return std::string(text);

  const std::vector<std::size_t> fail = BorderTable(pattern);
  const std::size_t m = pattern.size();

  std::string out;
  out.reserve(text.size());
  // state[i] = matched prefix length after out[0..i); state[0] = 0.
  std::vector<std::size_t> state;
  state.reserve(text.size() + 1);
  state.push_back(0);
  // Bytes still to read that precede text[next]: stored reversed.
  std::string pending;
  std::size_t next = 0;

  while (!pending.empty() || next < text.size()) {
    char c;
    if (!pending.empty()) {
      c = pending.back();
      pending.pop_back();
    } else {
      c = text[next++];
    }
    std::size_t k = state.back();
    while (k > 0 && pattern[k] != c) k = fail[k - 1];
    if (pattern[k] == c) ++k;
    out.push_back(c);
    if (k == m) {
      // Drop the occurrence; the matcher state before it is still on record.
      out.resize(out.size() - m);
      state.resize(state.size() - (m - 1));
      pending.append(replacement.rbegin(), replacement.rend());
      continue;
    }
    state.push_back(k);
  }
  return out;
}

std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlankOrControl(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsBlankOrControl(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::optional<std::int32_t> ParseInt(std::string_view value, std::size_t max_length) {
  value = value.substr(0, max_length);
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  if (i == value.size()) return std::nullopt;
  // Accumulated as a magnitude so that the lowest value still fits.
  constexpr std::int64_t kLimitPositive = std::numeric_limits<std::int32_t>::max();
  const std::int64_t limit = negative ? kLimitPositive + 1 : kLimitPositive;
  std::int64_t magnitude = 0;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(std::string_view value, std::size_t max_length) {
  const auto parsed = ParseInt(value, max_length);
  if (!parsed) {
    throw ConvertError(ConvertError::Kind::Integer, std::string(value.substr(0, max_length)));
  }
  return *parsed;
}

}  // namespace tavrel::base
