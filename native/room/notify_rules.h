// A room's notification level as push rules the home server keeps, in the form the room
// summaries read back (mirror/room_summary_builder.cpp):
//   "alles"        neither a room rule nor an override for the room: the defaults notify
//   "erwaehnungen" a room rule (rule id = room id) with no actions: messages stay silent,
//                  mentions and keywords, whose rules rank above room rules, still notify
//   "nichts"       an override rule (rule id = room id) matching the room's events with no
//                  actions: it ranks above the mention rules, so nothing notifies
// Setting a level removes the other level's rule, so exactly one form stands per room.
#pragma once

#include "room/room_requests.h"
#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class NotifyRules {
 public:
  explicit NotifyRules(const RoomRequests& requests) : m_requests(requests) {}

  void setLevel(const std::string& roomId, const std::string& level) const;
  // Removes the room rules and room-matching overrides (both named by the room id) whose
  // actions notify, i.e. those that announce every event of a room; answers how many went.
  // The silent rules of "erwaehnungen" and "nichts" and the user's other rules stay.
  U32 removeRoomRules() const;

 private:
  const RoomRequests& m_requests;
};

}  // namespace diz::native
