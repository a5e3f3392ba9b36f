#include "timeline/timeline_event.h"

namespace diz::native {
namespace {

constexpr std::size_t kMaxIdBytes = 255;

bool textField(const Json& raw, const char* name, std::string& out, std::string& why) {
  const auto it = raw.find(name);
  if (it == raw.end() || !it->is_string()) {
    why = std::string("\"") + name + "\" fehlt oder ist kein Text";
    return false;
  }
  out = it->get<std::string>();
  if (out.empty() || out.size() > kMaxIdBytes) {
    why = std::string("\"") + name + "\" ist leer oder zu lang";
    return false;
  }
  return true;
}

}  // namespace

bool TimelineEvent::hidden() const {
  return type == "m.reaction" || isRedaction() || relType == kReplace || relType == kAnnotation;
}

std::optional<TimelineEvent> TimelineEvent::fromServer(const Json& raw, std::string& why) {
  if (!raw.is_object()) {
    why = "kein JSON-Objekt";
    return std::nullopt;
  }
  TimelineEvent e;
  if (!textField(raw, "event_id", e.eventId, why) || !textField(raw, "sender", e.sender, why) ||
      !textField(raw, "type", e.type, why)) {
    return std::nullopt;
  }
  const auto content = raw.find("content");
  if (content == raw.end() || !content->is_object()) {
    why = "\"content\" fehlt oder ist kein Objekt";
    return std::nullopt;
  }
  e.content = *content;
  const auto ts = raw.find("origin_server_ts");
  if (ts == raw.end() || !(ts->is_number_integer() || ts->is_number_unsigned())) {
    why = "\"origin_server_ts\" fehlt oder ist keine ganze Zahl";
    return std::nullopt;
  }
  e.originServerTs = ts->is_number_unsigned() && ts->get<std::uint64_t>() > INT64_MAX
                         ? INT64_MAX
                         : ts->get<std::int64_t>();
  if (const auto sk = raw.find("state_key"); sk != raw.end()) {
    if (!sk->is_string()) {
      why = "\"state_key\" ist kein Text";
      return std::nullopt;
    }
    e.stateKey = sk->get<std::string>();
  }
  if (const auto u = raw.find("unsigned"); u != raw.end() && u->is_object()) {
    if (const auto txn = u->find("transaction_id"); txn != u->end() && txn->is_string()) {
      e.transactionId = txn->get<std::string>();
    }
    if (u->contains("redacted_because")) e.redacted = true;
  }
  const auto redacts = raw.find("redacts");
  e.readRelation(redacts != raw.end() ? &*redacts : nullptr);
  if (e.redacted) e.content = Json::object();
  return e;
}

TimelineEvent TimelineEvent::local(std::string sender, std::string type, Json content, std::string transactionId,
                                   std::int64_t timestamp) {
  TimelineEvent e;
  e.sender = std::move(sender);
  e.type = std::move(type);
  e.content = std::move(content);
  e.transactionId = std::move(transactionId);
  e.originServerTs = timestamp;
  e.readRelation(nullptr);
  return e;
}

void TimelineEvent::readRelation(const Json* topLevelRedacts) {
  if (isRedaction()) {
    // Room versions up to 10 carry the target at the top, 11 in the content.
    const auto inner = content.find("redacts");
    if (inner != content.end() && inner->is_string()) {
      relTarget = inner->get<std::string>();
    } else if (topLevelRedacts && topLevelRedacts->is_string()) {
      relTarget = topLevelRedacts->get<std::string>();
    }
    return;
  }
  const auto rel = content.find("m.relates_to");
  if (rel == content.end() || !rel->is_object()) return;
  const auto type = rel->find("rel_type");
  const auto target = rel->find("event_id");
  if (type == rel->end() || !type->is_string() || target == rel->end() || !target->is_string()) return;
  relType = type->get<std::string>();
  relTarget = target->get<std::string>();
  if (const auto key = rel->find("key"); key != rel->end() && key->is_string()) reactionKey = key->get<std::string>();
}

void TimelineEvent::redact() {
  redacted = true;
  content = Json::object();
}

}  // namespace diz::native
