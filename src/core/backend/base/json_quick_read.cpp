#include "backend/base/json_quick_read.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace diz::backend {

namespace {

// Reads what Json::parse reads the same way: JSON's grammar, its four white-space characters,
// well-formed UTF-8 only (no overlong forms, no surrogates, nothing above U+10FFFF), no control
// character inside a text; a member named twice keeps its first place and its last value. A
// non-negative integer is unsigned, a negative one signed.
// ASCII that stands for itself inside a text: neither a control character, the quote nor the
// backslash.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[std::size_t(byte)] = byte != '"' && byte != '\\';
  return plain;
}();

class QuickReader {
 public:
  QuickReader(std::string_view text, std::vector<std::pair<std::string, Json>>& members)
      : m_at(text.data()), m_end(text.data() + text.size()), m_members(members) {}
  // What a failed read left goes with it.
  ~QuickReader() { m_members.clear(); }
  QuickReader(const QuickReader&) = delete;
  QuickReader& operator=(const QuickReader&) = delete;

  std::optional<Json> readObject() {
    skipSpace();
    if (m_at == m_end || *m_at != '{') return std::nullopt;
    Json out;
    if (!readValue(out, 0)) return std::nullopt;
    skipSpace();
    if (m_at != m_end) return std::nullopt;
    return out;
  }

 private:
  static constexpr int kMaxDepth = 64;
  // Integers of up to 18 digits fit both integer types.
  static constexpr int kMaxDigits = 18;

  void skipSpace() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) ++m_at;
  }

  bool readValue(Json& out, int depth) {
    if (m_at == m_end) return false;
    switch (*m_at) {
      case '{': return depth < kMaxDepth && readMembers(out, depth + 1);
      case '[': return depth < kMaxDepth && readElements(out, depth + 1);
      case '"': {
        std::string text;
        if (!readText(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't': return readWord("true", Json(true), out);
      case 'f': return readWord("false", Json(false), out);
      case 'n': return readWord("null", Json(nullptr), out);
      default: return readInteger(out);
    }
  }

  bool readMembers(Json& out, int depth) {
    ++m_at;
    // The members are gathered first and the object is made at its end, sized once.
    const std::size_t first = m_members.size();
    skipSpace();
    if (m_at != m_end && *m_at == '}') {
      ++m_at;
      out = Json::object();
      return true;
    }
    while (true) {
      skipSpace();
      if (m_at == m_end || *m_at != '"') return false;
      std::string key;
      if (!readText(key)) return false;
      skipSpace();
      if (m_at == m_end || *m_at != ':') return false;
      ++m_at;
      skipSpace();
      Json value;
      if (!readValue(value, depth)) return false;
      m_members.emplace_back(std::move(key), std::move(value));
      skipSpace();
      if (m_at == m_end) return false;
      if (*m_at == '}') {
        ++m_at;
        break;
      }
      if (*m_at != ',') return false;
      ++m_at;
    }
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(m_members.size() - first);
    for (std::size_t i = first; i < m_members.size(); ++i) {
      std::string& key = m_members[i].first;
      Json& value = m_members[i].second;
      // As the parser does: a member named twice keeps its first place and its last value.
      const auto named = std::find_if(members.begin(), members.end(),
                                      [&key](const Json::object_t::value_type& member) { return member.first == key; });
      if (named != members.end()) {
        named->second = std::move(value);
      } else {
        members.emplace_back(std::move(key), std::move(value));
      }
    }
    m_members.resize(first);
    return true;
  }

  bool readElements(Json& out, int depth) {
    ++m_at;
    out = Json::array();
    skipSpace();
    if (m_at != m_end && *m_at == ']') {
      ++m_at;
      return true;
    }
    while (true) {
      skipSpace();
      Json element;
      if (!readValue(element, depth)) return false;
      out.push_back(std::move(element));
      skipSpace();
      if (m_at == m_end) return false;
      if (*m_at == ']') {
        ++m_at;
        return true;
      }
      if (*m_at != ',') return false;
      ++m_at;
    }
  }

  bool readWord(std::string_view word, Json value, Json& out) {
    if (std::string_view(m_at, std::size_t(m_end - m_at)).substr(0, word.size()) != word) return false;
    m_at += word.size();
    out = std::move(value);
    return true;
  }

  bool readInteger(Json& out) {
    const bool negative = *m_at == '-';
    if (negative) ++m_at;
    const char* const first = m_at;
    std::uint64_t value = 0;
    while (m_at != m_end && *m_at >= '0' && *m_at <= '9') value = value * 10 + std::uint64_t(*m_at++ - '0');
    const auto digits = m_at - first;
    if (digits == 0 || digits > kMaxDigits) return false;
    // A leading zero stands alone; fractions and exponents are left to the parser.
    if (*first == '0' && digits > 1) return false;
    if (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E')) return false;
    if (negative) {
      out = -static_cast<Json::number_integer_t>(value);
    } else {
      out = static_cast<Json::number_unsigned_t>(value);
    }
    return true;
  }

  // Whether the bytes from m_at on begin with the continuation bytes in the ranges (first, last).
  bool continues(std::initializer_list<std::pair<unsigned char, unsigned char>> ranges) {
    if (m_end - m_at < static_cast<std::ptrdiff_t>(ranges.size())) return false;
    for (const auto& [low, high] : ranges) {
      const auto byte = static_cast<unsigned char>(*m_at);
      if (byte < low || byte > high) return false;
      ++m_at;
    }
    return true;
  }

  // One well-formed UTF-8 character from its lead byte on (m_at past it).
  bool readMultiByte(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return continues({{0x80, 0xBF}});
    if (lead == 0xE0) return continues({{0xA0, 0xBF}, {0x80, 0xBF}});
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return continues({{0x80, 0xBF}, {0x80, 0xBF}});
    if (lead == 0xED) return continues({{0x80, 0x9F}, {0x80, 0xBF}});
    if (lead == 0xF0) return continues({{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}});
    if (lead >= 0xF1 && lead <= 0xF3) return continues({{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}});
    if (lead == 0xF4) return continues({{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}});
    return false;
  }

  // A text from its opening quote on, appended to out.
  bool readText(std::string& out) {
    ++m_at;
    const char* run = m_at;
    while (m_at != m_end) {
      // The bytes that stand for themselves, at one look each.
      while (m_at != m_end && kPlainByte[static_cast<unsigned char>(*m_at)]) ++m_at;
      if (m_at == m_end) break;
      const auto byte = static_cast<unsigned char>(*m_at);
      if (byte == '"') {
        out.append(run, m_at);
        ++m_at;
        return true;
      }
      if (byte < 0x20) return false;
      if (byte >= 0x80) {
        ++m_at;
        if (!readMultiByte(byte)) return false;
        continue;
      }
      out.append(run, m_at);
      ++m_at;
      if (m_at == m_end) return false;
      switch (*m_at) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        default: return false;
      }
      ++m_at;
      run = m_at;
    }
    return false;
  }

  const char* m_at;
  const char* const m_end;
  // The members of the objects being read, innermost last: kept by the thread from one read to
  // the next, so that its room is not grown anew for each object.
  std::vector<std::pair<std::string, Json>>& m_members;
};

}  // namespace

std::optional<Json> quickReadJsonObject(std::string_view text) {
  thread_local std::vector<std::pair<std::string, Json>> members;
  return QuickReader(text, members).readObject();
}

}  // namespace diz::backend
