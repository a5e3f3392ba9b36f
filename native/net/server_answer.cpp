#include "net/server_answer.h"

#include "net/answer_tree.h"
#include "net/json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace diz::native::net {

namespace {

// Objects up to this size are searched for a repeated key one by one; larger ones keep an index,
// since the ordered object searches linearly and a hostile one could hold a million members.
constexpr std::size_t kLinearMembers = 32;

// Builds the tree from the parser's events, counting as it goes; refusing an event ends the
// parse at once.
class BoundedTreeBuilder {
 public:
  BoundedTreeBuilder(Json& root, const AnswerLimits& limits) : m_root(root), m_limits(limits) {}

  AnswerFault fault() const { return m_fault; }

  bool null() { return value(Json(nullptr)); }
  bool boolean(bool v) { return value(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string& /*text*/) { return value(Json(v)); }
  bool string(std::string& v) { return value(Json(std::move(v))); }
  bool binary(Json::binary_t& /*bytes*/) { return refuse(AnswerFault::NotJson); }  // never in JSON text
  bool start_object(std::size_t /*size*/) { return open(Json::object()); }
  bool start_array(std::size_t /*size*/) { return open(Json::array()); }
  bool key(std::string& name) {
    m_key = std::move(name);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& /*error*/) {
    return refuse(AnswerFault::NotJson);
  }

 private:
  struct Open {
    Json* node;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // key -> member position
  };

  bool refuse(AnswerFault fault) {
    m_fault = fault;
    return false;
  }

  bool counted() {
    if (++m_values > m_limits.maxValues) return refuse(AnswerFault::TooManyValues);
    return true;
  }

  bool value(Json v) { return counted() && place(std::move(v)) != nullptr; }

  bool open(Json container) {
    if (static_cast<int>(m_open.size()) >= m_limits.maxDepth) return refuse(AnswerFault::TooDeep);
    if (!counted()) return false;
    Json* node = place(std::move(container));
    m_open.push_back(Open{node, nullptr});
    return true;
  }

  bool close() {
    m_open.pop_back();
    return true;
  }

  // Puts v where the next value belongs and answers where it went. A parent's members do not
  // move while a child is open, so the pointers on the stack stay valid.
  Json* place(Json v) {
    if (m_open.empty()) {
      m_root = std::move(v);
      return &m_root;
    }
    Open& parent = m_open.back();
    if (parent.node->is_array()) {
      auto& items = parent.node->get_ref<Json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    auto& members = parent.node->get_ref<Json::object_t&>();
    // A repeated key keeps its place and takes the later value, as the ordinary parse does.
    if (Json* existing = memberOf(parent, members)) {
      *existing = std::move(v);
      return existing;
    }
    members.emplace_back(std::move(m_key), std::move(v));
    if (parent.index) parent.index->emplace(members.back().first, members.size() - 1);
    return &members.back().second;
  }

  Json* memberOf(Open& parent, Json::object_t& members) {
    if (!parent.index && members.size() >= kLinearMembers) {
      parent.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
      for (std::size_t i = 0; i < members.size(); ++i)
        parent.index->emplace((members.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
    }
    if (parent.index) {
      const auto it = parent.index->find(m_key);
      return it == parent.index->end() ? nullptr : &(members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
    }
    for (auto& member : members)
      if (member.first == m_key) return &member.second;
    return nullptr;
  }

  Json& m_root;
  const AnswerLimits& m_limits;
  std::vector<Open> m_open;
  std::string m_key;
  std::size_t m_values = 0;
  AnswerFault m_fault = AnswerFault::None;
};

}  // namespace

namespace {

// Faults, answers close to a limit and forms the quick road leaves alone: read event by event,
// which stops at the first value past a limit.
ParsedAnswer eventByEvent(std::string_view body, const AnswerLimits& limits) {
  ParsedAnswer answer;
  BoundedTreeBuilder builder(answer.value, limits);
  const bool complete = Json::sax_parse(body.begin(), body.end(), &builder);
  if (!complete) {
    answer.fault = builder.fault() == AnswerFault::None ? AnswerFault::NotJson : builder.fault();
    answer.value = Json();
  }
  return answer;
}

}  // namespace

ParsedAnswer parseServerAnswer(std::string_view body, const AnswerLimits& limits) {
  if (std::optional<Json> quick = quickAnswerTree(body, limits)) return ParsedAnswer{std::move(*quick)};
  return eventByEvent(body, limits);
}

ParsedAnswer parseOwnedAnswer(std::string& body, const AnswerLimits& limits) {
  const std::size_t size = body.size();
  // Blanks behind the end: within the string's room the padding is written, never allocated.
  body.append(kAnswerPadding, ' ');
  std::optional<Json> quick = quickAnswerTree(std::string_view(body.data(), size), limits, true);
  body.resize(size);
  if (quick) return ParsedAnswer{std::move(*quick)};
  return eventByEvent(body, limits);
}

std::string answerFaultText(AnswerFault fault, const AnswerLimits& limits) {
  switch (fault) {
    case AnswerFault::None: return {};
    case AnswerFault::NotJson: return "ohne gültiges JSON";
    case AnswerFault::TooDeep:
      return "mit zu tief verschachteltem JSON (mehr als " + std::to_string(limits.maxDepth) + " Ebenen)";
    case AnswerFault::TooManyValues:
      return "mit zu vielen JSON-Werten (mehr als " + std::to_string(limits.maxValues) + ")";
  }
  return {};
}

}  // namespace diz::native::net
