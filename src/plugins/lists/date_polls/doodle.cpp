/*
 * Turns date polls and their answers into JSON records and back, then counts the answers per slot
 * and picks a leading slot. Answers refer to slots by position in the poll's list, so the order of
 * the slots has to survive every read and write. Reading is strict about the poll itself and
 * lenient about single answers: a bad slot throws, a bad answer entry is skipped. doodleTally
 * takes the parsed poll and the answers by voter, and bestSlotOf works on its result alone.
 */
#include "plugins/lists/date_polls/doodle.h"

#include "base/text.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/lists/poll_records.h"

#include <cmath>
#include <limits>

namespace diz::plugins::lists {

namespace {

// Text without an offset is read as local time, text with "Z" or an offset is converted to it;
// unreadable text gives none.
std::optional<QDateTime> isoLocal(const QString& text) {
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toLocalTime();
}

QString utcMillisText(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

}  // namespace

Json DoodleSlot::toJson() const {
  Json json = Json::object();
  if (allDay) {
    // An all-day start is local midnight written without a zone, so a reader in another time zone
    // still gets the same calendar date. With "Z" it could shift to the day before or after.
    const QDateTime midnight(start.toLocalTime().date(), QTime(0, 0));
    json["start"] = toStdString(midnight.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  } else {
    json["start"] = toStdString(utcMillisText(start));
  }
  if (end) json["end"] = toStdString(utcMillisText(*end));
  if (allDay) json["all_day"] = true;
  return json;
}

// Only the start is required. An end that is missing, no string or unreadable leaves the slot
// without one, and all_day counts only as a real boolean true.
DoodleSlot DoodleSlot::fromJson(const Json& json) {
  if (!json.is_object()) throw WrongKeyType("slots");
  const std::optional<QString> start = optionalTextKey(json, "start");
  const std::optional<QDateTime> parsed = start ? isoLocal(*start) : std::nullopt;
  if (!parsed) throw WrongKeyType("start");
  DoodleSlot slot;
  slot.start = *parsed;
  const auto end = json.find("end");
  if (end != json.end() && end->is_string()) slot.end = isoLocal(toQString(end->get<std::string>()));
  const auto allDay = json.find("all_day");
  slot.allDay = allDay != json.end() && allDay->is_boolean() && allDay->get<bool>();
  return slot;
}

QDateTime Doodle::createdAt() const { return localTimeOfMicros(createdAtMicros); }

Json Doodle::toJson() const {
  Json list = Json::array();
  for (const DoodleSlot& slot : dateSlots) list.push_back(slot.toJson());
  Json json{{"id", toStdString(id)},
            {"title", toStdString(title)},
            {"slots", list},
            {"creator", toStdString(creator)},
            {"created_at", toStdString(utcMicrosText(createdAtMicros))},
            {"closed", closed}};
  if (decidedSlot) json["decided_slot"] = *decidedSlot;
  return json;
}

Doodle Doodle::fromJson(const Json& content, qint64 nowMicros) {
  Doodle doodle;
  doodle.id = textKey(content, "id");
  doodle.title = textKey(content, "title");
  const auto dateSlots = content.find("slots");
  if (dateSlots != content.end()) {
    if (!dateSlots->is_array()) throw WrongKeyType("slots");
    // One unreadable slot rejects the whole poll; leaving it out would move the later slots and
    // attach their answers to the wrong dates.
    for (const Json& slot : *dateSlots) doodle.dateSlots.append(DoodleSlot::fromJson(slot));
  }
  doodle.creator = textKey(content, "creator");
  const std::optional<QString> created = optionalTextKey(content, "created_at");
  // A missing or unparsable creation time becomes the caller's nowMicros.
  doodle.createdAtMicros = (created ? parseIsoMicros(*created) : std::nullopt).value_or(nowMicros);
  doodle.closed = boolKey(content, "closed", false);
  const auto decided = content.find("decided_slot");
  if (decided != content.end() && !decided->is_null()) {
    if (!decided->is_number()) throw WrongKeyType("decided_slot");
    const double value = std::trunc(decided->get<double>());
    // The bound keeps the cast within int: 2.7 was cut to 2 above, while 1e12 leaves the poll
    // undecided instead of failing the read.
    if (std::isfinite(value) && std::abs(value) < 1e9) doodle.decidedSlot = static_cast<int>(value);
  }
  return doodle;
}

QString DoodleAnswer::recordId() const { return voterRecordId(doodleId, voter); }

Json DoodleAnswer::toJson() const {
  Json map = Json::object();
  for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
    map[std::to_string(it.key())] = static_cast<int>(it.value());
  }
  Json json{{"id", toStdString(recordId())},
            {"doodle_id", toStdString(doodleId)},
            {"voter", toStdString(voter)},
            {"answers", map}};
  // An answer without any entry is written with the deleted mark.
  if (answers.isEmpty()) json["deleted"] = true;
  return json;
}

DoodleAnswer DoodleAnswer::fromJson(const Json& content) {
  DoodleAnswer answer;
  answer.doodleId = textKey(content, "doodle_id");
  answer.voter = textKey(content, "voter");
  const auto answers = content.find("answers");
  if (answers == content.end() || !answers->is_object()) return answer;
  for (auto it = answers->begin(); it != answers->end(); ++it) {
    bool ok = false;
    const int index = toQString(it.key()).toInt(&ok, 10);
    // Skips just this entry; the voter's other answers still count.
    if (!ok || !it.value().is_number()) continue;
    const double value = std::trunc(it.value().get<double>());
    if (value == 0 || value == 1 || value == 2) answer.answers.insert(index, static_cast<Availability>(int(value)));
  }
  return answer;
}

DoodleTally doodleTally(const Doodle& doodle, const QMap<QString, DoodleAnswer>& answers) {
  DoodleTally tally;
  const int count = static_cast<int>(doodle.dateSlots.size());
  // One entry per slot, even without votes, so an entry's position equals its slotIndex and the
  // lookup below can use the answer's key directly.
  for (int i = 0; i < count; ++i) tally.dateSlots.append(DoodleSlotTally{i, {}, {}, {}});
  for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
    bool responded = false;
    for (auto entry = it->answers.cbegin(); entry != it->answers.cend(); ++entry) {
      // Answers to positions the poll does not have are ignored; a voter with only such answers is
      // no respondent.
      if (entry.key() < 0 || entry.key() >= count) continue;
      DoodleSlotTally& slot = tally.dateSlots[entry.key()];
      QStringList& voters = entry.value() == Availability::yes     ? slot.yes
                            : entry.value() == Availability::maybe ? slot.maybe
                                                                   : slot.no;
      voters.append(it.key());
      responded = true;
    }
    if (responded) tally.respondents.append(it.key());
  }
  return tally;
}

std::optional<int> bestSlotOf(const DoodleTally& tally) {
  if (tally.respondents.isEmpty() || tally.dateSlots.isEmpty()) return std::nullopt;
  std::optional<int> best;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (const DoodleSlotTally& slot : tally.dateSlots) {
    // A yes counts 1, a maybe 0.5 and a no -0.5: three yes and two no give 2.0, two yes and two
    // maybe give 3.0 and win.
    const double score = static_cast<double>(slot.yes.size()) + 0.5 * static_cast<double>(slot.maybe.size()) -
                         0.5 * static_cast<double>(slot.no.size());
    // Strictly greater, so the earliest slot wins a tie; starting at minus infinity lets a slot
    // with a negative score win too.
    if (score > bestScore) {
      bestScore = score;
      best = slot.slotIndex;
    }
  }
  return best;
}

}  // namespace diz::plugins::lists
