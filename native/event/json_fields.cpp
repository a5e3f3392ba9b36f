#include "event/json_fields.h"

#include "net/json.h"

#include <charconv>
#include <limits>
#include <utility>
#include <vector>

namespace diz::native {

const Json* jsonMember(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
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

namespace {
std::optional<std::int64_t> integerValue(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}
}  // namespace

std::optional<std::int64_t> jsonInteger(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  return v ? integerValue(*v) : std::nullopt;
}

std::optional<std::int64_t> jsonLevel(const Json& j, const char* key) {
  const Json* v = jsonMember(j, key);
  if (!v) return std::nullopt;
  if (auto n = integerValue(*v)) return n;
  if (!v->is_string()) return std::nullopt;
  const auto& s = v->get_ref<const std::string&>();
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

bool jsonDepthWithin(const Json& j, int maxDepth) {
  std::vector<std::pair<const Json*, int>> pending{{&j, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > maxDepth) return false;
    for (const Json& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json storedObject(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

std::optional<std::string> nonEmptyText(const std::string* text) {
  if (text && !text->empty()) return *text;
  return std::nullopt;
}

}  // namespace diz::native
