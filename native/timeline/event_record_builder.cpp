/*
 * Folds one event and its relations into a flat record, without changing either input. Plain
 * fields are copied first, and a redacted event returns right after them. Otherwise the chosen
 * edit replaces the content, and reply, relation, body and contentJson are all read from that
 * result, so the edit has to be applied before them. Reactions are collected last.
 */
#include "timeline/event_record_builder.h"

#include <set>
#include <utility>

namespace diz::native {

// The last match in the list wins and no timestamps are compared, so relations must come in room
// order. A redacted edit is skipped, which brings the previous valid one back. The returned
// pointer points into relations and lives only as long as that vector's elements.
const TimelineEvent* EventRecordBuilder::latestEdit(const TimelineEvent& event,
                                                    const std::vector<TimelineEvent>& relations) {
  if (event.redacted || event.relType == kReplace) return nullptr;
  const TimelineEvent* latest = nullptr;
  for (const TimelineEvent& r : relations) {
    if (r.redacted || r.relType != kReplace || r.relTarget != event.eventId) continue;
    if (r.sender != event.sender || r.type != event.type) continue;
    // build() reads m.new_content with at(), which throws on a missing key; this check rules that
    // out.
    const auto replacement = r.content.find("m.new_content");
    if (replacement == r.content.end() || !replacement->is_object()) continue;
    latest = &r;
  }
  return latest;
}

EventRecord EventRecordBuilder::build(const TimelineEvent& event, const std::vector<TimelineEvent>& relations,
                                      DizSendezustand sendState) {
  EventRecord record;
  record.eventId = event.eventId;
  record.senderId = event.sender;
  record.eventType = event.type;
  record.originServerTs = event.originServerTs;
  record.isMessage = isMessageType(event.type);
  record.undecryptable = event.type == "m.room.encrypted";
  record.sendState = sendState;
  record.transactionId = event.transactionId;

  Json extra = Json::object();
  if (event.stateKey) extra["stateKey"] = *event.stateKey;
  if (event.unverified) extra["unverified"] = true;
  if (event.redacted) {
    extra["redacted"] = true;
    record.contentJson = "{}";
    record.extra = extra.dump();
    return record;
  }

  Json content = event.content;
  if (const TimelineEvent* edit = latestEdit(event, relations)) {
    Json replacement = edit->content.at("m.new_content");
    // A relation carried by the new content itself wins over the original's.
    if (const auto rel = content.find("m.relates_to"); rel != content.end() && !replacement.contains("m.relates_to")) {
      replacement["m.relates_to"] = *rel;
    }
    content = std::move(replacement);
    extra["edit"] = edit->eventId;
  }
  // Both keys can be set: a thread message that also answers an event gets replyTo and relation.
  if (const auto rel = content.find("m.relates_to"); rel != content.end() && rel->is_object()) {
    const auto reply = rel->find("m.in_reply_to");
    if (reply != rel->end() && reply->is_object() && reply->contains("event_id") && reply->at("event_id").is_string()) {
      extra["replyTo"] = reply->at("event_id");
    }
    const auto relType = rel->find("rel_type");
    const auto target = rel->find("event_id");
    if (relType != rel->end() && relType->is_string() && target != rel->end() && target->is_string()) {
      extra["relation"] = Json{{"rel_type", *relType}, {"event_id", *target}};
    }
  }
  if (record.isMessage) {
    if (const auto body = content.find("body"); body != content.end() && body->is_string()) {
      record.body = body->get<std::string>();
    }
  }
  record.contentJson = content.dump();

  std::set<std::pair<std::string, std::string>> seen;
  for (const TimelineEvent& r : relations) {
    // Skipped entries never reach the set below, so a redacted reaction does not block a later one
    // with the same key and sender. With k from A (redacted), k from A, k from A, the second is
    // listed.
    if (r.redacted || r.relType != kAnnotation || r.type != "m.reaction" || r.reactionKey.empty()) continue;
    if (r.relTarget != event.eventId) continue;
    if (!seen.emplace(r.reactionKey, r.sender).second) continue;
    record.reactions.push_back(ReactionRecord{r.reactionKey, r.sender, r.eventId});
  }
  if (!extra.empty()) record.extra = extra.dump();
  return record;
}

}  // namespace diz::native
