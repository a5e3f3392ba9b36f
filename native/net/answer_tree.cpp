#include "net/answer_tree.h"

#include <simdjson.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace diz::native::net {

namespace {

namespace dom = simdjson::dom;

// What a look over the text outside its strings tells before anything is allocated.
struct Outline {
  std::size_t valuesAtMost = 1;  // every value but the root follows a comma or opens a container
  int depth = 0;
  bool odd = false;  // "-0": an integer to the event-driven parser, a double to simdjson
};

// The end of the string whose opening quote is at begin, or end when it has none.
const char* stringEnd(const char* begin, const char* end) {
  const char* p = begin + 1;
  while (p < end) {
    const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (!quote) return end;
    std::size_t backslashes = 0;
    for (const char* b = quote; b > begin + 1 && b[-1] == '\\'; --b) ++backslashes;
    if (backslashes % 2 == 0) return quote;
    p = quote + 1;
  }
  return end;
}

Outline outline(std::string_view body) {
  Outline o;
  int depth = 0;
  const char* end = body.data() + body.size();
  for (const char* p = body.data(); p < end; ++p) {
    switch (*p) {
      case '"': p = stringEnd(p, end); break;
      case '[':
      case '{':
        ++o.valuesAtMost;
        if (++depth > o.depth) o.depth = depth;
        break;
      case ']':
      case '}': --depth; break;
      case ',': ++o.valuesAtMost; break;
      case '-':
        if (end - p >= 2 && p[1] == '0' && (end - p == 2 || (p[2] != '.' && p[2] != 'e' && p[2] != 'E'))) o.odd = true;
        break;
      default: break;
    }
  }
  return o;
}

// Bodies up to this size reuse the thread's parser; a larger one gets its own, so that a worker
// does not keep the buffers of the largest sync it ever read.
constexpr std::size_t kKeptParserBytes = std::size_t{1} << 20;

// Objects up to this size are searched for a repeated key one by one; larger ones keep an index.
constexpr std::size_t kLinearMembers = 32;

Json scalar(const dom::element& e) {
  switch (e.type()) {
    case dom::element_type::INT64: {
      // The event-driven parser keeps every non-negative integer unsigned.
      const std::int64_t v = e.get_int64().value_unsafe();
      return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
    }
    case dom::element_type::UINT64: return Json(e.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE: return Json(e.get_double().value_unsafe());
    case dom::element_type::STRING: return Json(std::string(e.get_string().value_unsafe()));
    case dom::element_type::BOOL: return Json(e.get_bool().value_unsafe());
    default: return Json(nullptr);
  }
}

// Made from the kind alone: Json::array() and Json::object() go through an initializer list.
Json sizedContainer(const dom::element& e) {
  if (e.type() == dom::element_type::ARRAY) {
    Json a(Json::value_t::array);
    a.get_ref<Json::array_t&>().reserve(dom::array(e).size());
    return a;
  }
  Json o(Json::value_t::object);
  o.get_ref<Json::object_t&>().reserve(dom::object(e).size());
  return o;
}

bool isContainer(const dom::element& e) {
  return e.type() == dom::element_type::ARRAY || e.type() == dom::element_type::OBJECT;
}

// One open container: where its members go and how far its source has been read.
struct Frame {
  Json* node;
  bool object;
  dom::array::iterator item;
  dom::array::iterator itemsEnd;
  dom::object::iterator member;
  dom::object::iterator membersEnd;
  std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index;  // key -> position
};

Frame frameOf(Json* node, const dom::element& e) {
  Frame f{node, e.type() == dom::element_type::OBJECT, {}, {}, {}, {}, nullptr};
  if (f.object) {
    const dom::object o(e);
    f.member = o.begin();
    f.membersEnd = o.end();
  } else {
    const dom::array a(e);
    f.item = a.begin();
    f.itemsEnd = a.end();
  }
  return f;
}

// Where the member named key goes: a repeated key keeps its place and takes the later value, as
// the event-driven parse does.
Json* memberSlot(Frame& f, std::string_view key) {
  auto& members = f.node->get_ref<Json::object_t&>();
  if (!f.index && members.size() >= kLinearMembers) {
    f.index = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
    f.index->reserve(members.capacity());
    std::size_t i = 0;
    for (const auto& m : members) f.index->emplace(m.first, i++);
  }
  if (f.index) {
    const auto [it, added] = f.index->emplace(key, members.size());
    if (!added) return &(members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
  } else {
    for (auto& m : members)
      if (m.first == key) return &m.second;
  }
  members.emplace_back(std::string(key), Json());
  // The index keys on the document's text, which outlives the build.
  return &members.back().second;
}

// Fills *slot with e and answers the frame to descend into, if e is a container.
bool place(Json* slot, const dom::element& e, std::vector<Frame>& open) {
  if (!isContainer(e)) {
    *slot = scalar(e);
    return false;
  }
  *slot = sizedContainer(e);
  open.push_back(frameOf(slot, e));
  return true;
}

Json treeOf(const dom::element& root) {
  Json tree;
  std::vector<Frame> open;
  place(&tree, root, open);
  while (!open.empty()) {
    Frame& f = open.back();
    if (f.object) {
      if (f.member == f.membersEnd) {
        open.pop_back();
        continue;
      }
      const dom::key_value_pair kv = *f.member;
      ++f.member;
      place(memberSlot(f, kv.key), kv.value, open);
    } else {
      if (f.item == f.itemsEnd) {
        open.pop_back();
        continue;
      }
      const dom::element e = *f.item;
      ++f.item;
      auto& items = f.node->get_ref<Json::array_t&>();
      items.emplace_back();
      place(&items.back(), e, open);
    }
  }
  return tree;
}

static_assert(kAnswerPadding >= simdjson::SIMDJSON_PADDING, "the parser reads this far past a body's end");

std::optional<Json> parsedWith(dom::parser& parser, std::string_view body, bool padded) {
  dom::element root;
  if (parser.parse(body.data(), body.size(), !padded).get(root) != simdjson::SUCCESS) return std::nullopt;
  return treeOf(root);
}

// The value of the last member named key, as the whole tree keeps it; nothing without one.
std::optional<dom::element> lastMember(const dom::object& object, std::string_view key) {
  std::optional<dom::element> found;
  for (const dom::key_value_pair kv : object) {
    if (kv.key == key) found = kv.value;
  }
  return found;
}

std::optional<dom::object> objectOf(const std::optional<dom::element>& e) {
  if (!e || e->type() != dom::element_type::OBJECT) return std::nullopt;
  return dom::object(*e);
}

bool isRoomSection(std::string_view key) {
  for (const char* section : SyncDocument::kRoomSections) {
    if (key == section) return true;
  }
  return false;
}

// No key of the object named twice, among those that count (all when counted is null).
bool keysOnce(const dom::object& object, bool (*counted)(std::string_view)) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(object.size());
  for (const dom::key_value_pair kv : object) {
    if ((!counted || counted(kv.key)) && !seen.insert(kv.key).second) return false;
  }
  return true;
}

// An object's tree whose members are made by member(key, value).
template <class Member>
Json objectTreeOf(const dom::element& e, Member&& member) {
  Json tree = sizedContainer(e);
  Frame f = frameOf(&tree, e);
  for (const dom::key_value_pair kv : dom::object(e)) *memberSlot(f, kv.key) = member(kv.key, kv.value);
  return tree;
}

}  // namespace

struct SyncDocument::Impl {
  dom::parser parser;
  dom::element root;

  std::optional<dom::object> rooms() const {
    return root.type() == dom::element_type::OBJECT ? objectOf(lastMember(dom::object(root), "rooms")) : std::nullopt;
  }
  std::optional<dom::object> section(std::string_view name) const {
    const std::optional<dom::object> all = rooms();
    return all ? objectOf(lastMember(*all, name)) : std::nullopt;
  }
};

SyncDocument::SyncDocument(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

SyncDocument::~SyncDocument() = default;

std::unique_ptr<SyncDocument> SyncDocument::read(std::string& body, const AnswerLimits& limits) {
  const std::size_t size = body.size();
  const Outline o = outline(body);
  if (o.odd || o.depth > limits.maxDepth || o.valuesAtMost > limits.maxValues) return nullptr;
  auto impl = std::make_unique<Impl>();
  // Blanks behind the end as the parser's padding; the document keeps copies of its strings.
  body.append(kAnswerPadding, ' ');
  const bool parsed = impl->parser.parse(body.data(), size, false).get(impl->root) == simdjson::SUCCESS;
  body.resize(size);
  if (!parsed) return nullptr;
  if (impl->root.type() == dom::element_type::OBJECT &&
      !keysOnce(dom::object(impl->root), [](std::string_view key) { return key == "rooms"; }))
    return nullptr;
  if (const std::optional<dom::object> rooms = impl->rooms()) {
    if (!keysOnce(*rooms, isRoomSection)) return nullptr;
    for (const char* name : kRoomSections) {
      const std::optional<dom::object> section = impl->section(name);
      if (section && !keysOnce(*section, nullptr)) return nullptr;
    }
  }
  return std::unique_ptr<SyncDocument>(new SyncDocument(std::move(impl)));
}

Json SyncDocument::rest() const {
  if (m->root.type() != dom::element_type::OBJECT) return treeOf(m->root);
  const auto roomsRest = [](std::string_view key, const dom::element& value) {
    return isRoomSection(key) && value.type() == dom::element_type::OBJECT ? Json::object() : treeOf(value);
  };
  return objectTreeOf(m->root, [&](std::string_view key, const dom::element& value) {
    return key == "rooms" && value.type() == dom::element_type::OBJECT ? objectTreeOf(value, roomsRest) : treeOf(value);
  });
}

namespace {

// How deep takeApart goes itself; below that the JSON type's own teardown takes over.
constexpr int kTakenApartLevels = 64;

// Empties a tree from its leaves up, so that no node still holds members when it goes. The JSON
// type's own teardown of a container first moves every node below it onto a list of its own;
// a tree emptied this way costs only the freeing of its nodes.
void takeApart(Json& tree, int level = 0) {
  if (level == kTakenApartLevels) return;
  if (tree.is_object()) {
    auto& members = tree.get_ref<Json::object_t&>();
    for (auto& member : members) takeApart(member.second, level + 1);
    members.clear();
  } else if (tree.is_array()) {
    auto& items = tree.get_ref<Json::array_t&>();
    for (Json& item : items) takeApart(item, level + 1);
    items.clear();
  }
}

// The rooms of a section whose trees are made ahead on a thread of their own, a few at a time,
// and freed there once visited: the visiting thread only visits them, in the section's order.
class RoomsAhead {
 public:
  using Visit = std::function<void(const std::string&, const Json&)>;

  explicit RoomsAhead(const dom::object& rooms) : m_rooms(rooms) {}
  RoomsAhead(const RoomsAhead&) = delete;
  RoomsAhead& operator=(const RoomsAhead&) = delete;
  ~RoomsAhead() { stop(); }

  // False when no thread was to be had: nothing was visited, the caller makes the trees itself.
  bool visitAll(const Visit& fn) {
    try {
      m_maker = std::thread([this] { make(); });
    } catch (const std::system_error&) {
      return false;
    }
    while (std::optional<Room> room = next()) {
      fn(room->first, room->second);
      std::lock_guard lock(m_lock);
      m_visited.push_back(std::move(room->second));
      if (m_makerWaiting && m_visited.size() >= kRefill) m_forMaker.notify_one();
    }
    stop();
    if (m_failure) std::rethrow_exception(m_failure);
    return true;
  }

 private:
  using Room = std::pair<std::string, Json>;
  // Rooms made and not yet visited at most: enough to keep the visitor fed, little memory. The
  // maker, once that many wait, sleeps until the visitor has taken all but kRefill of them, and
  // then also frees what was visited meanwhile: a wake-up for every few rooms, not every room.
  static constexpr std::size_t kAhead = 8;
  static constexpr std::size_t kRefill = 4;

  // The next room in order; nothing once all were made or the making failed.
  std::optional<Room> next() {
    std::unique_lock lock(m_lock);
    while (m_made.empty() && !m_done) {
      m_visitorWaiting = true;
      m_forVisitor.wait(lock);
      m_visitorWaiting = false;
    }
    if (m_made.empty()) return std::nullopt;
    Room room = std::move(m_made.front());
    m_made.pop_front();
    if (m_makerWaiting && m_made.size() <= kRefill) m_forMaker.notify_one();
    return room;
  }

  void make() {
    try {
      for (const dom::key_value_pair kv : m_rooms) {
        Room room{std::string(kv.key), treeOf(kv.value)};
        std::unique_lock lock(m_lock);
        while (m_made.size() >= kAhead && !m_stopping) {
          waitAsMaker(lock);
          freeVisited(lock);
        }
        if (m_stopping) return;
        m_made.push_back(std::move(room));
        if (m_visitorWaiting) m_forVisitor.notify_one();
        freeVisited(lock);
      }
    } catch (...) {
      std::lock_guard lock(m_lock);
      m_failure = std::current_exception();
    }
    std::unique_lock lock(m_lock);
    m_done = true;
    m_forVisitor.notify_one();
    // The last rooms are freed here too, until the visitor is through.
    while (!m_stopping) {
      freeVisited(lock);
      if (!m_stopping) waitAsMaker(lock);
    }
    freeVisited(lock);
  }

  void waitAsMaker(std::unique_lock<std::mutex>& lock) {
    m_makerWaiting = true;
    m_forMaker.wait(lock);
    m_makerWaiting = false;
  }

  // The visited trees taken apart outside the lock.
  void freeVisited(std::unique_lock<std::mutex>& lock) {
    if (m_visited.empty()) return;
    std::vector<Json> visited;
    visited.swap(m_visited);
    lock.unlock();
    for (Json& tree : visited) takeApart(tree);
    visited.clear();
    lock.lock();
  }

  void stop() {
    {
      std::lock_guard lock(m_lock);
      m_stopping = true;
      m_forMaker.notify_one();
    }
    if (m_maker.joinable()) m_maker.join();
  }

  const dom::object m_rooms;
  std::mutex m_lock;
  std::condition_variable m_forVisitor;  // a room was made, or the making ended
  std::condition_variable m_forMaker;    // rooms were taken or visited, or the visitor is through
  std::deque<Room> m_made;               // guarded by m_lock
  std::vector<Json> m_visited;           // guarded by m_lock
  bool m_visitorWaiting = false;         // guarded by m_lock
  bool m_makerWaiting = false;           // guarded by m_lock
  bool m_done = false;                   // guarded by m_lock: every room made, or the making failed
  bool m_stopping = false;               // guarded by m_lock
  std::exception_ptr m_failure;          // set before m_done
  std::thread m_maker;
};

}  // namespace

void SyncDocument::eachRoom(std::string_view section,
                            const std::function<void(const std::string&, const Json&)>& fn) const {
  const std::optional<dom::object> rooms = m->section(section);
  if (!rooms) return;
  RoomsAhead ahead(*rooms);
  if (ahead.visitAll(fn)) return;
  for (const dom::key_value_pair kv : *rooms) {
    const Json room = treeOf(kv.value);
    fn(std::string(kv.key), room);
  }
}

std::vector<std::pair<std::string, Json>> SyncDocument::timelineEvents(std::string_view section,
                                                                       std::string_view type) const {
  std::vector<std::pair<std::string, Json>> out;
  const std::optional<dom::object> rooms = m->section(section);
  if (!rooms) return out;
  for (const dom::key_value_pair kv : *rooms) {
    const std::optional<dom::object> room = objectOf(kv.value);
    const std::optional<dom::object> timeline = room ? objectOf(lastMember(*room, "timeline")) : std::nullopt;
    const std::optional<dom::element> events = timeline ? lastMember(*timeline, "events") : std::nullopt;
    if (!events || events->type() != dom::element_type::ARRAY) continue;
    for (const dom::element e : dom::array(*events)) {
      const std::optional<dom::object> event = objectOf(e);
      const std::optional<dom::element> eventType = event ? lastMember(*event, "type") : std::nullopt;
      std::string_view text;
      if (eventType && eventType->get(text) == simdjson::SUCCESS && text == type)
        out.emplace_back(std::string(kv.key), treeOf(e));
    }
  }
  return out;
}

std::optional<Json> quickAnswerTree(std::string_view body, const AnswerLimits& limits, bool padded) {
  const Outline o = outline(body);
  if (o.odd || o.depth > limits.maxDepth || o.valuesAtMost > limits.maxValues) return std::nullopt;
  if (body.size() > kKeptParserBytes) {
    dom::parser parser;
    return parsedWith(parser, body, padded);
  }
  thread_local dom::parser kept;
  return parsedWith(kept, body, padded);
}

}  // namespace diz::native::net
