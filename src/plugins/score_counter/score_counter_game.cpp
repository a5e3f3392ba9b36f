/*
 * Turns a game's JSON content into a ScoreCounterGame and back, and works out totals, ranking and
 * leader from its rounds. fromState accepts two stored forms, while toJson writes the newer one. A
 * value of the wrong type raises MalformedGame inside the readers, which fromState turns into an
 * empty result; unreadable times are replaced by the current time instead.
 */
#include "plugins/score_counter/score_counter_game.h"

#include "base/text.h"
#include "plugins/framework/records/iso_micros.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace diz::plugins::score_counter {

QString GameTime::text() const { return utc ? utcMicrosText(micros) : localMicrosText(micros); }

QDateTime GameTime::dateTime() const {
  const QDateTime local = localTimeOfMicros(micros);
  return utc ? local.toUTC() : local;
}

GameTime GameTime::read(const Json* value, qint64 nowMicros) {
  if (value && value->is_string()) {
    const QString text = toQString(value->get<std::string>());
    // The zone flag is kept with the value so that text() writes a UTC or a local text
    // accordingly. Missing, non-text and unparsable values fall through to the current local time.
    if (const std::optional<qint64> micros = parseIsoMicros(text)) return {*micros, isoTextNamesZone(text)};
  }
  return localAt(nowMicros);
}

// Scores beyond the player count are ignored and missing ones add nothing: two players with rounds
// [5, 3, 9] and [2] get [7, 3]. The sums are 64-bit, so adding large int scores does not overflow
// an int.
QList<qint64> totalsOf(const QStringList& players, const Rounds& rounds) {
  QList<qint64> totals(players.size(), 0);
  for (const Round& round : rounds) {
    const qsizetype counted = std::min(round.size(), totals.size());
    for (qsizetype p = 0; p < counted; ++p) totals[p] += round.at(p);
  }
  return totals;
}

// Gives player indexes, best first, with ties in player order: totals [4, 9, 4] give [1, 0, 2].
QList<int> rankingOf(const QList<qint64>& totals) {
  QList<int> positions(totals.size());
  std::iota(positions.begin(), positions.end(), 0);
  std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return totals.at(a) > totals.at(b); });
  return positions;
}

std::optional<int> leaderOf(const QList<qint64>& totals) {
  if (totals.isEmpty()) return std::nullopt;
  const auto highest = std::max_element(totals.cbegin(), totals.cend());
  // A shared highest total or one of 0 has no leader: [7, 7] and [0, 0] give none, while [7, 3]
  // gives index 0.
  if (*highest == 0 || std::count(totals.cbegin(), totals.cend(), *highest) > 1) return std::nullopt;
  return static_cast<int>(highest - totals.cbegin());
}

int scoreOf(const Json& value, const char* key) {
  if (value.is_number_integer()) {
    const auto whole = value.get<qint64>();
    return static_cast<int>(
        std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  if (value.is_number_unsigned()) {
    return static_cast<int>(std::min<quint64>(value.get<quint64>(), std::numeric_limits<int>::max()));
  }
  if (value.is_number_float()) {
    // Fractions are cut toward zero, so -2.9 becomes -2. NaN is caught before the clamp, which
    // would let it through, and the clamp precedes the cast because casting a double outside the
    // int range is undefined.
    const double cut = std::trunc(value.get<double>());
    if (std::isnan(cut)) return 0;
    return static_cast<int>(std::clamp(cut, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
  }
  // Texts, booleans and null end here. A null inside "rounds" therefore refuses the game, while a
  // null "score" in the older form is taken as 0 by the caller.
  throw MalformedGame{key};
}

namespace {

// The array under the key; none when missing or null; MalformedGame when no array.
const Json* arrayKey(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return nullptr;
  if (!found->is_array()) throw MalformedGame{key};
  return &*found;
}

QString textKey(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return {};
  if (!found->is_string()) throw MalformedGame{key};
  return toQString(found->get<std::string>());
}

}  // namespace

// After a throw the two outputs may be half filled, so callers must discard them.
void readPlayersAndRounds(const Json& content, QStringList& players, Rounds& rounds) {
  players.clear();
  rounds.clear();
  // The key's presence picks the form, even if its value is null. The older form holds one score
  // per player and becomes a single round: A with 4 and B without a score give names [A, B] and
  // rounds [[4, 0]].
  if (!content.contains("playerNames")) {
    Round round;
    if (const Json* older = arrayKey(content, "players")) {
      for (const Json& player : *older) {
        if (!player.is_object()) throw MalformedGame{"players"};
        players.append(textKey(player, "name"));
        const auto score = player.find("score");
        round.append(score == player.end() || score->is_null() ? 0 : scoreOf(*score, "players"));
      }
    }
    rounds.append(round);
    return;
  }
  if (const Json* names = arrayKey(content, "playerNames")) {
    for (const Json& name : *names) {
      if (!name.is_string()) throw MalformedGame{"playerNames"};
      players.append(toQString(name.get<std::string>()));
    }
  }
  if (const Json* stored = arrayKey(content, "rounds")) {
    for (const Json& round : *stored) {
      if (!round.is_array()) throw MalformedGame{"rounds"};
      Round scores;
      for (const Json& score : round) scores.append(scoreOf(score, "rounds"));
      rounds.append(scores);
    }
  }
}

Json roundsJson(const Rounds& rounds) {
  Json list = Json::array();
  for (const Round& round : rounds) {
    // Made as an array explicitly: a round without scores would otherwise be stored as null, which
    // readPlayersAndRounds refuses.
    Json scores = Json::array();
    for (const int score : round) scores.push_back(score);
    list.push_back(std::move(scores));
  }
  return list;
}

std::optional<ScoreCounterGame> ScoreCounterGame::fromState(const QString& gameId, const Json& content,
                                                            qint64 nowMicros) {
  if (!content.is_object()) return std::nullopt;
  ScoreCounterGame game;
  game.id = gameId;
  try {
    game.title = textKey(content, "title");
    readPlayersAndRounds(content, game.playerNames, game.rounds);
    const auto by = content.find("createdBy");
    if (by != content.end() && !by->is_null()) {
      if (!by->is_string()) throw MalformedGame{"createdBy"};
      game.createdBy = toQString(by->get<std::string>());
    }
  } catch (const MalformedGame&) {
    return std::nullopt;
  }
  const auto archived = content.find("archived");
  // A value that is not a boolean counts as not archived and does not refuse the game.
  game.archived = archived != content.end() && archived->is_boolean() && archived->get<bool>();
  const auto created = content.find("createdAt");
  game.createdAt = GameTime::read(created == content.end() ? nullptr : &*created, nowMicros);
  const auto updated = content.find("updatedAt");
  game.updatedAt = GameTime::read(updated == content.end() ? nullptr : &*updated, nowMicros);
  return game;
}

Json ScoreCounterGame::toJson() const {
  Json names = Json::array();
  for (const QString& name : playerNames) names.push_back(toStdString(name));
  Json content = Json::object();
  content["title"] = toStdString(title);
  content["playerNames"] = std::move(names);
  content["rounds"] = roundsJson(rounds);
  content["archived"] = archived;
  content["createdAt"] = toStdString(createdAt.text());
  content["updatedAt"] = toStdString(updatedAt.text());
  // An unknown creator is written as null, which fromState reads back as unset.
  content["createdBy"] = createdBy ? Json(toStdString(*createdBy)) : Json(nullptr);
  return content;
}

// The id consists of hex digits and hyphens, which lets splitGameKey cut a cache key at its last
// colon.
QString newGameId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

}  // namespace diz::plugins::score_counter
