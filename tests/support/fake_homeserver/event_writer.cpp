/*
 * Turns a client's write into a stored event. Each writer resolves the joined room, runs its
 * checks, fills an EventDraft and appends it to the shared room store, then answers with the event
 * id. send and redact first look up their transaction key and remember the new id after the
 * append, so a repeat ends before the checks. putState has no transaction id and compares with the
 * current state instead.
 */
#include "event_writer.h"

#include "event_auth.h"
#include "event_format.h"
#include "matrix_error.h"

namespace diz::testing::homeserver {
namespace {

// The write's kind and place are part of the key, so the same txnId in another room, or for
// another event type, is a separate transaction. The what of a send reads "send\n<room>\n<type>".
std::string transactionKey(const UserDevice& who, const std::string& what, const std::string& txnId) {
  return who.userId + '\n' + who.deviceId + '\n' + what + '\n' + txnId;
}

// As real servers do: an annotation names its aggregation key in the clear, encrypted or not.
void checkAnnotation(const Json& content) {
  const auto relation = content.find("m.relates_to");
  if (relation == content.end() || !relation->is_object()) return;
  const auto relType = relation->find("rel_type");
  // Other kinds of relation pass here without a key.
  if (relType == relation->end() || *relType != "m.annotation") return;
  const auto key = relation->find("key");
  if (key == relation->end() || !key->is_string()) throw MatrixError(400, "M_UNKNOWN", "Missing aggregation key");
}

}  // namespace

void EventWriter::checkSize(const Json& content) {
  // Only the content counts, as compact JSON in bytes, without type, sender or ids: 65000 pass,
  // 65001 are refused.
  if (content.dump().size() > 65000) throw MatrixError(413, "M_TOO_LARGE", "Event too large");
}

Room& EventWriter::joinedRoom(ServerState& state, const std::string& roomId, const std::string& userId) {
  Room* room = state.rooms.find(roomId);
  if (room == nullptr) throw MatrixError::forbidden("User " + userId + " not in room " + roomId);
  EventAuth::requireJoined(*room, userId);
  return *room;
}

std::string EventWriter::send(const UserDevice& who, const std::string& roomId, const std::string& type,
                              const std::string& txnId, Json content) {
  const std::string key = transactionKey(who, "send\n" + roomId + '\n' + type, txnId);
  // Looked up before the room check, so a retry still gets its first id when the user has left the
  // room in between.
  if (const auto earlier = m_state.rooms.transaction(key)) return *earlier;
  Room& room = joinedRoom(m_state, roomId, who.userId);
  if (!content.is_object()) throw MatrixError::badJson("Content must be a JSON object");
  checkSize(content);
  checkAnnotation(content);
  // nullopt marks a timeline event; putState passes its state key here. The checks read content,
  // so they must come before it is moved into the draft.
  EventAuth::checkEvent(room, who.userId, type, std::nullopt, content);
  EventDraft draft;
  draft.type = type;
  draft.sender = who.userId;
  draft.content = std::move(content);
  draft.txnDevice = who.deviceId;
  draft.txnId = txnId;
  const auto ref = m_state.rooms.append(room, std::move(draft));
  m_state.rooms.rememberTransaction(key, ref.event().eventId);
  return ref.event().eventId;
}

std::string EventWriter::putState(const UserDevice& who, const std::string& roomId, const std::string& type,
                                  const std::string& stateKey, Json content) {
  Room& room = joinedRoom(m_state, roomId, who.userId);
  if (!content.is_object()) throw MatrixError::badJson("Content must be a JSON object");
  checkSize(content);
  EventAuth::checkEvent(room, who.userId, type, stateKey, content);
  // The sender is compared too: the same topic set twice by one user stays one event, while the
  // same topic set by a second user is written anew.
  if (const StoredEvent* current = room.state(type, stateKey);
      current != nullptr && current->sender == who.userId && current->content == content) {
    return current->eventId;
  }
  EventDraft draft;
  draft.type = type;
  draft.sender = who.userId;
  draft.stateKey = stateKey;
  draft.content = std::move(content);
  return m_state.rooms.append(room, std::move(draft)).event().eventId;
}

std::string EventWriter::redact(const UserDevice& who, const std::string& roomId, const std::string& eventId,
                                const std::string& txnId, const std::optional<std::string>& reason) {
  const std::string key = transactionKey(who, "redact\n" + roomId + '\n' + eventId, txnId);
  if (const auto earlier = m_state.rooms.transaction(key)) return *earlier;
  Room& room = joinedRoom(m_state, roomId, who.userId);
  const auto target = m_state.rooms.findEvent(eventId);
  // An event of another room answers like an unknown one.
  if (!target || target->room != &room) throw MatrixError::notFound("Event not found");
  EventAuth::checkRedaction(room, who.userId, target->event());

  EventDraft draft;
  draft.type = "m.room.redaction";
  draft.sender = who.userId;
  draft.redacts = eventId;
  if (reason) draft.content["reason"] = *reason;
  // Room version 11 carries the target's id inside the content; the draft's own redacts field is
  // filled for every version.
  if (room.version() == "11") draft.content["redacts"] = eventId;
  draft.txnDevice = who.deviceId;
  draft.txnId = txnId;
  const auto ref = m_state.rooms.append(room, std::move(draft));

  // The redaction is appended first because the stripped event records its index. The reference to
  // the target is taken only now, so none is held while the room grows.
  StoredEvent& stripped = target->event();
  stripped.content = EventFormat::redactedContent(stripped.type, room.version(), stripped.content);
  stripped.redactedBy = static_cast<std::ptrdiff_t>(ref.index);
  m_state.rooms.rememberTransaction(key, ref.event().eventId);
  return ref.event().eventId;
}

}  // namespace diz::testing::homeserver
