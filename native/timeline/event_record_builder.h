// Turns a stored event (or an own local echo) and the relations pointing at it into the
// EventRecord the client shows.
//
// Folding rules:
//   - the latest edit (m.replace) by the original's own sender replaces the content with its
//     "m.new_content"; the original's "m.relates_to" (a reply) is kept; edits by anyone else
//     are ignored, since any member could send one;
//   - annotations (m.reaction) are listed once per key and user, the earliest one counting;
//     redacted ones are gone;
//   - a redacted event keeps its place with empty content, no body and no reactions.
//
// The record's "extra" text is a small JSON object, absent when it would be empty:
//   "redacted": true             the event was redacted
//   "edit": "<event id>"         the id of the edit now shown ("" while the edit is a local echo)
//   "replyTo": "<event id>"      the event this one answers (m.in_reply_to)
//   "relation": {"rel_type", "event_id"}   any other relation (threads, references)
//   "stateKey": "<key>"          the state key of a state event in the timeline
#pragma once

#include "runtime/native_types.h"
#include "timeline/timeline_event.h"

#include <vector>

namespace diz::native {

class EventRecordBuilder {
 public:
  static bool isMessageType(const std::string& type) { return type == "m.room.message" || type == "m.sticker"; }

  // relations: the edits and annotations of event in room order (local echoes last).
  static EventRecord build(const TimelineEvent& event, const std::vector<TimelineEvent>& relations,
                           DizSendezustand sendState = DizSendezustand::bestaetigt);

  // The latest edit that may replace event's content, or nullptr.
  static const TimelineEvent* latestEdit(const TimelineEvent& event, const std::vector<TimelineEvent>& relations);
};

}  // namespace diz::native
