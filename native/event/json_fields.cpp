#include "event/json_fields.h"

#include "net/answer_tree.h"
#include "net/json.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace diz::native {

const Json* jsonMember(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  // The key's length is taken once; a member whose name is of another length is passed by its
  // length alone.
  const std::string_view name(key);
  for (const auto& [memberName, value] : j.get_ref<const Json::object_t&>()) {
    if (memberName == name) return &value;
  }
  return nullptr;
}

const std::string* jsonString(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  return v && v->is_string() ? v->get_ptr<const std::string*>() : nullptr;
}

const Json* jsonObject(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  return v && v->is_object() ? v : nullptr;
}

const Json* jsonArray(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  return v && v->is_array() ? v : nullptr;
}

std::optional<std::int64_t> jsonIntegerValue(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::int64_t> jsonInteger(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  return v ? jsonIntegerValue(*v) : std::nullopt;
}

std::optional<std::int64_t> jsonLevel(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  if (!v) return std::nullopt;
  if (auto n = jsonIntegerValue(*v)) return n;
  if (!v->is_string()) return std::nullopt;
  const auto& s = v->get_ref<const std::string&>();
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

namespace {
// The nodes still to look at; a large list is not kept for the next call.
struct PendingNodes {
  std::vector<std::pair<const Json*, int>>& list;
  ~PendingNodes() {
    if (list.capacity() > 4096) list = {};
    else list.clear();
  }
};
}  // namespace

bool jsonDepthWithin(const Json& j, int maxDepth) {
  if (!j.is_structured()) return true;
  // Called for every event of a sync answer: the thread's list keeps its room between calls.
  thread_local std::vector<std::pair<const Json*, int>> kept;
  const PendingNodes pending{kept};
  pending.list.emplace_back(&j, 1);
  while (!pending.list.empty()) {
    const auto [node, depth] = pending.list.back();
    pending.list.pop_back();
    if (depth > maxDepth) return false;
    // Only what nests counts: a text or number adds no level.
    for (const Json& child : *node) {
      if (child.is_structured()) pending.list.emplace_back(&child, depth + 1);
    }
  }
  return true;
}

namespace {

// The text nlohmann's serializer writes for j, compact, invalid UTF-8 replaced.
std::string serialized(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Text that the serializer writes as it is between its quotes: printable ASCII without quote or
// backslash.
bool plainText(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

void appendString(const std::string& text, std::string& out) {
  if (plainText(text)) {
    out += '"';
    out += text;
    out += '"';
  } else {
    out += serialized(Json(text));
  }
}

// Writes what the serializer writes, the plain parts directly: most contents are objects of
// ASCII texts and integers. Escapes, numbers with a fraction and anything rarer are the
// serializer's own text of that value.
void appendText(const Json& j, std::string& out) {
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        appendString(key, out);
        out += ':';
        appendText(value, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& item : j.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        appendText(item, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: appendString(j.get_ref<const std::string&>(), out); return;
    case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      char digits[24];
      const std::to_chars_result written = j.is_number_unsigned()
                                               ? std::to_chars(digits, digits + sizeof digits, j.get<std::uint64_t>())
                                               : std::to_chars(digits, digits + sizeof digits, j.get<std::int64_t>());
      out.append(digits, written.ptr);
      return;
    }
    default: out += serialized(j); return;
  }
}

}  // namespace

std::string jsonText(const Json& j) {
  std::string out;
  appendText(j, out);
  return out;
}

Json storedObject(const std::string& text) {
  // Stored texts were written by the core itself; the quick road reads them exactly alike.
  constexpr net::AnswerLimits kStored{std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max(),
                                      net::kMaxAnswerDepth};
  std::optional<Json> quick = net::quickAnswerTree(text, kStored);
  Json j = quick ? std::move(*quick) : Json::parse(text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

std::optional<std::string> nonEmptyText(const std::string* text) {
  if (text && !text->empty()) return *text;
  return std::nullopt;
}

}  // namespace diz::native
