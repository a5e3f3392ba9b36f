// The quick road of parseServerAnswer (server_answer.h): the answer parsed by simdjson and the
// tree built from its document with every container sized before it is filled, so that no member
// is ever copied while its parent grows. It takes only what it can decide exactly as the
// event-driven builder would; for everything else it answers nothing and that builder decides.
#pragma once

#include "net/answer_limits.h"
#include "net/json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace diz::native::net {

// The bytes the parser may read past the end of a body. A body followed by that many readable
// bytes is read where it lies; any other is first copied into a padded buffer of its own size.
inline constexpr std::size_t kAnswerPadding = 64;

// The value of a well-formed body within the limits; nothing for a body that is not, that may
// come close to a limit, or that holds a form the two parsers read differently. padded: the
// kAnswerPadding bytes behind the body are readable.
std::optional<Json> quickAnswerTree(std::string_view body, const AnswerLimits& limits, bool padded = false);

// A sync answer kept as simdjson's document: the tree of everything but its rooms, and each
// room's tree made only while it is applied and freed after it, so the answer never stands as
// one tree. Each tree is the one the whole answer's tree holds at that place.
class SyncDocument {
 public:
  // The sections of "rooms" whose members are handed out one at a time.
  static constexpr const char* kRoomSections[] = {"join", "invite", "leave"};

  // The document of a body the quick road takes; nothing (and the body as it was) for any other,
  // and for one that names "rooms", one of its sections or a room in a section twice: the whole
  // tree decides those. Takes the body on success.
  static std::unique_ptr<SyncDocument> read(std::string& body, const AnswerLimits& limits);
  ~SyncDocument();
  SyncDocument(const SyncDocument&) = delete;
  SyncDocument& operator=(const SyncDocument&) = delete;

  // The answer's tree with each room section an empty object.
  Json rest() const;
  // Each member of rooms.<section> in order: its key and its value's tree, freed once fn returns.
  void eachRoom(std::string_view section, const std::function<void(const std::string&, const Json&)>& fn) const;
  // The events of one type in the timelines of rooms.<section>, each with its room, in order.
  std::vector<std::pair<std::string, Json>> timelineEvents(std::string_view section, std::string_view type) const;

 private:
  struct Impl;
  explicit SyncDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m;
};

}  // namespace diz::native::net
