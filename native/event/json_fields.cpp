#include "event/json_fields.h"

#include "net/answer_tree.h"
#include "net/json.h"

#include <charconv>
#include <limits>
#include <optional>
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
    if (!node->is_structured()) continue;
    if (depth > maxDepth) return false;
    for (const Json& child : *node) pending.list.emplace_back(&child, depth + 1);
  }
  return true;
}

std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void ContentTexts::keep(const Json& node, const std::string& text) { m_texts.insert_or_assign(&node, text); }

const std::string* ContentTexts::find(const Json& node) const {
  const auto it = m_texts.find(&node);
  return it == m_texts.end() ? nullptr : &it->second;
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
