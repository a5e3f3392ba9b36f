/*
 * Defines how a queued state write is turned into JSON and back, compared, copied with changes and
 * judged after a failure. toJson and fromJson share the same German keys, and storedText
 * serialises the result of toJson in compact form. canonicalJson is a separate encoding whose text
 * does not depend on the order of object members. The functions share no state and work on values.
 */
#include "backend/outbox/korb_eintrag.h"

#include "backend/base/backend_errors.h"
#include "backend/session/backend_error_classifier.h"
#include "backend/session/native_calls.h"
#include "base/text.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace diz::backend {

namespace {

// Indent -1 puts everything on one line, and the false leaves non-ASCII characters as UTF-8
// instead of escaping them.
std::string dumpCompact(const Json& value) {
  // Invalid UTF-8 from a caller is replaced rather than making the whole outbox unwritable.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Sorts object members by the bytes of their keys and recurses into the values; arrays keep their
// order, since it carries meaning. {"b":1,"a":{"d":2,"c":3}} becomes {"a":{"c":3,"d":2},"b":1}.
void writeCanonical(const Json& value, std::string& out) {
  if (value.is_object()) {
    // Pointers to the members are sorted, so the values are not copied at any depth.
    std::vector<const std::pair<const std::string, Json>*> members;
    members.reserve(value.size());
    for (const auto& member : value.get_ref<const Json::object_t&>()) members.push_back(&member);
    std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const auto* member : members) {
      if (!first) out += ',';
      first = false;
      // The key goes through the serialiser as well, which adds the quotes and escapes characters
      // in it.
      out += dumpCompact(Json(member->first));
      out += ':';
      writeCanonical(member->second, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const Json& element : value) {
      if (!first) out += ',';
      first = false;
      writeCanonical(element, out);
    }
    out += ']';
  } else {
    out += dumpCompact(value);
  }
}

// A text member: none when absent or null; false in `ok` when it is another kind.
std::optional<QString> optionalText(const Json& object, const char* key, bool& ok) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    // The flag is only ever lowered here, so the caller has to set it to true before the first
    // call.
    ok = false;
    return std::nullopt;
  }
  return toQString(it->get_ref<const std::string&>());
}

// A value of another kind counts as absent: null or a number leaves the field empty and the entry
// is still read.
std::optional<Json> optionalObject(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return std::nullopt;
  return *it;
}

// Falls back to 0 when the time is missing, is not an integer or does not fit, so a bad time does
// not cost the entry.
qint64 createdTime(const Json& object) {
  const auto it = object.find("erstellt");
  if (it == object.end()) return 0;
  // Tested first because is_number_integer also holds for unsigned numbers. 9223372036854775808,
  // one above the largest qint64, gives 0 here instead of turning negative.
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    return value > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(value);
  }
  return it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace

QString KorbEintrag::toText() const {
  QString text = QStringLiteral("KorbEintrag(") + itemKey;
  if (foreign) text += QStringLiteral(", Konflikt");
  if (error) text += QStringLiteral(", abgelehnt");
  return text + QLatin1Char(')');
}

// The version is left out on purpose of the format, so a stored entry does not tell when its
// newest content was queued.
Json KorbEintrag::toJson() const {
  Json object = Json::object();
  object["ziel"] = toStdString(itemKey);
  object["raum"] = toStdString(roomId);
  object["typ"] = toStdString(type);
  object["schluessel"] = toStdString(stateKey);
  object["inhalt"] = content;
  if (base) object["ausgang"] = *base;
  if (ringId) object["schluesselraum"] = toStdString(*ringId);
  object["erstellt"] = created;
  if (foreign) object["fremd"] = *foreign;
  if (error) object["fehler"] = toStdString(*error);
  return object;
}

std::optional<KorbEintrag> KorbEintrag::fromJson(const Json& object, QString* whySkipped) {
  const auto skip = [&](const QString& why) -> std::optional<KorbEintrag> {
    if (whySkipped) *whySkipped = why;
    return std::nullopt;
  };
  if (!object.is_object()) return skip(QStringLiteral("kein Objekt"));
  KorbEintrag entry;
  // Pairs each required key with the field it fills. Empty text is accepted; a missing key or
  // another kind skips the whole entry and names the key.
  for (const auto& [key, field] : {std::pair{"ziel", &entry.itemKey}, std::pair{"raum", &entry.roomId},
                                   std::pair{"typ", &entry.type}, std::pair{"schluessel", &entry.stateKey}}) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
      return skip(QStringLiteral("\"%1\" fehlt oder ist kein Text").arg(QLatin1String(key)));
    }
    *field = toQString(it->get_ref<const std::string&>());
  }
  const auto content = object.find("inhalt");
  if (content == object.end() || !content->is_object())
    return skip(QStringLiteral("\"inhalt\" fehlt oder ist kein Objekt"));
  entry.content = *content;
  entry.base = optionalObject(object, "ausgang");
  entry.foreign = optionalObject(object, "fremd");
  bool ok = true;
  entry.ringId = optionalText(object, "schluesselraum", ok);
  if (!ok) return skip(QStringLiteral("\"schluesselraum\" ist kein Text"));
  entry.error = optionalText(object, "fehler", ok);
  if (!ok) return skip(QStringLiteral("\"fehler\" ist kein Text"));
  entry.created = createdTime(object);
  // The version starts again at the created time. An entry created at 1000 and renewed at 5000
  // comes back with version 1000.
  entry.version = entry.created;
  return entry;
}

// Includes the version, so an entry renewed after its creation does not equal the same entry read
// back from its JSON.
bool KorbEintrag::operator==(const KorbEintrag& other) const {
  return itemKey == other.itemKey && roomId == other.roomId && type == other.type && stateKey == other.stateKey &&
         content == other.content && base == other.base && ringId == other.ringId && created == other.created &&
         version == other.version && foreign == other.foreign && error == other.error;
}

std::string storedText(const KorbEintrag& entry) { return dumpCompact(entry.toJson()); }

// An absent value and a JSON null both give "null" and cannot be told apart by this text.
std::string canonicalJson(const std::optional<Json>& value) {
  if (!value) return "null";
  std::string out;
  writeCanonical(*value, out);
  return out;
}

// An empty optional means unchanged, which is why removing an error or a foreign copy needs its
// own flag. When a flag and a new value are both given, the flag wins.
KorbEintrag KorbEintrag::copyWith(Changes changes) const {
  KorbEintrag out = *this;
  if (changes.content) out.content = std::move(*changes.content);
  if (changes.version) out.version = *changes.version;
  if (changes.clearError) {
    out.error.reset();
  } else if (changes.error) {
    out.error = std::move(changes.error);
  }
  if (changes.clearForeign) {
    out.foreign.reset();
  } else if (changes.foreign) {
    out.foreign = std::move(changes.foreign);
  }
  return out;
}

bool isWriteRefusal(const std::exception_ptr& failure) {
  // Content too large stays too large: sent again it is refused again, so it is not kept.
  return isPluginDataLocked(failure) || isServerRefusal(failure) ||
         BackendErrorClassifier().classify(failure) == DizErrorKind::tooLarge;
}

}  // namespace diz::backend
