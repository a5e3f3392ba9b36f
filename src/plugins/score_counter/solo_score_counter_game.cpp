/*
 * Turns the list of personal games into one JSON text and back, and keeps that text under a
 * preference key per account. Loading goes from the key through decodeSoloGames to fromJson for
 * the elements; saving goes through toJson and encodeSoloGames. Reading is all or nothing: one bad
 * game makes the whole text unreadable. The caller must hand the unreadable text from the load on
 * to the next save, since that save replaces the stored value.
 */
#include "plugins/score_counter/solo_score_counter_game.h"

#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/records/iso_micros.h"

namespace diz::plugins::score_counter {

// The id must be a string, though an empty one passes. A missing or null title leaves the title
// empty, while a title such as 5 rejects the game.
std::optional<SoloScoreCounterGame> SoloScoreCounterGame::fromJson(const Json& object, qint64 nowMicros) {
  if (!object.is_object()) return std::nullopt;
  const auto id = object.find("id");
  if (id == object.end() || !id->is_string()) return std::nullopt;
  SoloScoreCounterGame game;
  game.id = toQString(id->get<std::string>());
  // A MalformedGame thrown while reading becomes an empty result, so decodeSoloGames has one kind
  // of failure to handle. Other exceptions pass through.
  try {
    const auto title = object.find("title");
    if (title != object.end() && !title->is_null()) {
      if (!title->is_string()) return std::nullopt;
      game.title = toQString(title->get<std::string>());
    }
    // Strict: a present key of another type fails the game in either form.
    for (const char* list : {"playerNames", "rounds", "players"}) {
      const auto found = object.find(list);
      // Null counts as absent: "rounds": null passes, "rounds": 5 rejects the game.
      if (found != object.end() && !found->is_null() && !found->is_array()) return std::nullopt;
    }
    readPlayersAndRounds(object, game.playerNames, game.rounds);
  } catch (const MalformedGame&) {
    return std::nullopt;
  }
  const auto created = object.find("createdAt");
  if (created != object.end() && !created->is_null() && !created->is_string()) return std::nullopt;
  // Only the JSON type was checked above; the text itself is left to GameTime::read. A missing key
  // arrives there as a null pointer, an explicit null as a pointer to a JSON null.
  game.createdAt = GameTime::read(created == object.end() ? nullptr : &*created, nowMicros);
  return game;
}

Json SoloScoreCounterGame::toJson() const {
  Json names = Json::array();
  for (const QString& name : playerNames) names.push_back(toStdString(name));
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["title"] = toStdString(title);
  object["playerNames"] = std::move(names);
  object["rounds"] = roundsJson(rounds);
  object["createdAt"] = toStdString(createdAt.text());
  return object;
}

QString soloGamesKeyOf(const QString& userId) { return kSoloGamesKey + QLatin1Char('_') + userId; }

SoloGamesRead decodeSoloGames(const std::optional<QString>& text, qint64 nowMicros) {
  SoloGamesRead read;
  // Nothing stored is not a failure: no games and no unreadable text, so the next save sets
  // nothing aside.
  if (!text) return read;
  // With exceptions switched off, broken JSON yields a discarded value, which fails the array
  // check below just as an object would.
  const Json parsed = Json::parse(toStdString(*text), nullptr, false);
  if (!parsed.is_array()) {
    read.unreadable = *text;
    return read;
  }
  for (const Json& element : parsed) {
    std::optional<SoloScoreCounterGame> game = SoloScoreCounterGame::fromJson(element, nowMicros);
    if (!game) {
      // Drops the games read so far: two good elements followed by a bad one give no games plus
      // the full text.
      read.games.clear();
      read.unreadable = *text;
      return read;
    }
    read.games.append(std::move(*game));
  }
  return read;
}

QString encodeSoloGames(const QList<SoloScoreCounterGame>& games) {
  Json list = Json::array();
  for (const SoloScoreCounterGame& game : games) list.push_back(game.toJson());
  return toQString(list.dump());
}

SoloGamesRead loadSoloScoreGames(backend::PreferencesStore& preferences, const QString& userId) {
  return decodeSoloGames(preferences.getString(soloGamesKeyOf(userId)), currentMicros());
}

void saveSoloScoreGames(backend::PreferencesStore& preferences, const QString& userId,
                        const QList<SoloScoreCounterGame>& games, std::optional<QString>& unreadable) {
  const QString key = soloGamesKeyOf(userId);
  if (unreadable) {
    const QString aside = key + kSoloGamesUnreadableSuffix;
    // The first text set aside stays; a later unreadable one does not overwrite it. For user id
    // "u1" the key is "score_counter_solo_games_u1_unlesbar".
    if (!preferences.contains(aside)) {
      preferences.setString(aside, *unreadable);
      log::devLog(kScoreCounterLogTag, QStringLiteral("Unlesbare persönliche Spiele aufbewahrt unter ") + aside);
    }
    // Clears the caller's value so that later saves go straight to writing. The copy has to come
    // before the write below, which replaces the stored text.
    unreadable.reset();
  }
  preferences.setString(key, encodeSoloGames(games));
}

}  // namespace diz::plugins::score_counter
