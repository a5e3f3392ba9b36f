/*
 * Turns taps and typed scores into row models and stored games. A board edit changes the working
 * rounds, redraws the models from them and then calls a hook: the room screen answers it with a
 * write to the cache, the personal screen with a report to its list, which saves its games to the
 * preferences. Score changes wait for a timer that each further change restarts, while a new or
 * reset round goes out at once. A game screen loads once both of its inputs are set, in either
 * order, and on closing hands over what is still pending before its list is refreshed.
 */
#include "plugins/score_counter/score_counter_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/room_queries.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/records/iso_micros.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/score_counter/score_counter_cache.h"
#include "plugins/score_counter/score_counter_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace diz::plugins::score_counter {

namespace {

// Held as a plain pointer and never deleted here, so the test that sets it must keep the cache
// alive while screens use it.
ScoreCounterCache* g_testCache = nullptr;
std::shared_ptr<backend::PreferencesStore> g_testPreferences;
QString g_testUserId;
// Switches the preferences and the user id over together, so a test's store is never paired with
// the id of the installed account.
bool g_testPreferencesSet = false;

const QString kNoPlayerText = QStringLiteral("Bitte mindestens einen Spieler auswählen oder einen Gast hinzufügen.");

QString soloUserId() {
  if (g_testPreferencesSet) return g_testUserId;
  if (!backend::DizBackend::isInstalled()) return {};
  return backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
}

backend::RoomsFacade* installedRooms() {
  return backend::DizBackend::isInstalled() ? &backend::DizBackend::instance().roomsFacade() : nullptr;
}

}  // namespace

// The pattern can match an empty start, so a text without a usable beginning gives "" and not a
// failed match. "12a3" becomes "12", "-4-2" becomes "-4" and "abc" becomes "".
QString filterScoreEntry(const QString& text) {
  static const QRegularExpression start(QStringLiteral(R"(^-?\d*)"));
  return start.match(text).captured(0);
}

// The comparison with the filtered text is needed because toLongLong takes more forms than the
// entry field allows: "+5" parses as 5, but the filter turns it into "", so it is refused. Parsing
// in 64 bits lets a value such as 2147483648 be read first and then rejected by the range check.
std::optional<int> parseScoreEntry(const QString& text) {
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok || text != filterScoreEntry(text) || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

QString signedScoreText(int score) {
  return score >= 0 ? QLatin1Char('+') + QString::number(score) : QString::number(score);
}

QString roundHeader(int number) {
  return scoreText(QStringLiteral("Runde")) + QLatin1Char(' ') + QString::number(number);
}

QString gameCountLine(int count) {
  return count == 0 ? scoreText(QStringLiteral("Noch keine Spiele — tippe auf + um ein neues Spiel zu starten."))
                    : QString::number(count) + QLatin1Char(' ') + scoreText(QStringLiteral("Spiele"));
}

// The chips follow the ranking, so a position has to be looked up in both players and totals and
// is not the chip's own index. Comparing the optional leader with a position gives false for all
// chips when there is no leader.
QVariantMap gameCardRow(const QString& id, const QString& title, const QStringList& players, const Rounds& rounds) {
  const QList<qint64> totals = totalsOf(players, rounds);
  const std::optional<int> leader = leaderOf(totals);
  QVariantList chips;
  for (const int position : rankingOf(totals)) {
    chips.append(QVariantMap{{QStringLiteral("name"), players.at(position)},
                             {QStringLiteral("total"), totals.at(position)},
                             {QStringLiteral("leader"), leader == position}});
  }
  return {{QStringLiteral("key"), id},
          {QStringLiteral("title"), title.isEmpty() ? labelScoreCounter() : title},
          {QStringLiteral("roundsText"), QString::number(rounds.size()) + QStringLiteral(" R")},
          {QStringLiteral("chips"), chips}};
}

ScoreCounterCache* scoreCounterCacheService() {
  if (g_testCache) return g_testCache;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &ScoreCounterCache::of(backend::DizBackend::instance().graph());
}

void setScoreCounterCacheForTests(ScoreCounterCache* cache) { g_testCache = cache; }

backend::Clock scoreCounterClock() {
  if (!backend::DizBackend::isInstalled()) return {};
  return backend::DizBackend::instance().graph().clock();
}

std::shared_ptr<backend::PreferencesStore> scoreCounterPreferences() {
  if (g_testPreferencesSet) return g_testPreferences;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  AccountTimelineStores* stores = AccountTimelineStores::find(backend::DizBackend::instance().graph());
  return stores ? stores->parts().storage.preferences : nullptr;
}

// Passing null preferences ends the override: the user id given with them is then ignored too, and
// both lookups go back to the installed account.
void setScoreCounterPreferencesForTests(std::shared_ptr<backend::PreferencesStore> preferences, QString userId) {
  g_testPreferences = std::move(preferences);
  g_testUserId = std::move(userId);
  g_testPreferencesSet = g_testPreferences != nullptr;
}

// The board.

ScoreGameBoard::ScoreGameBoard(QObject* parent)
    : QObject(parent),
      m_players({"key", "position", "name", "score"}),
      m_standings({"key", "position", "rank", "name", "total", "leader"}),
      m_pastRounds({"key", "round", "header", "entries"}) {}

// A value outside kScoreSteps is ignored, not rounded: 5 is taken, 7 leaves the step as it was.
void ScoreGameBoard::setStep(int step) {
  if (std::find(std::begin(kScoreSteps), std::end(kScoreSteps), step) == std::end(kScoreSteps) || step == m_step) {
    return;
  }
  m_step = step;
  emit changed();
}

// Redraws without calling scoresChanged or roundsRebuilt, so filling the board from a stored game
// does not count as an edit and starts no save.
void ScoreGameBoard::setGame(QString title, QStringList names, Rounds rounds) {
  m_title = std::move(title);
  m_names = std::move(names);
  m_rounds = std::move(rounds);
  redraw();
}

// Must succeed before a score is written by index, since a stored round may be shorter than the
// player list. For player 2 a round of [4] grows to [4, 0, 0]; a round or player out of range
// changes nothing and gives false.
bool ScoreGameBoard::reach(int round, int player) {
  if (round < 0 || round >= m_rounds.size() || player < 0 || player >= m_names.size()) return false;
  Round& scores = m_rounds[round];
  while (scores.size() <= player) scores.append(0);
  return true;
}

void ScoreGameBoard::changeScore(int player, int delta) {
  if (!editable() || m_rounds.isEmpty() || !reach(static_cast<int>(m_rounds.size()) - 1, player)) return;
  // Added in 64 bits and then clamped, because an int sum could overflow. A score of 2147483647
  // plus 1 stays at 2147483647.
  const qint64 sum = static_cast<qint64>(m_rounds.last()[player]) + delta;
  m_rounds.last()[player] =
      static_cast<int>(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  redraw();
  scoresChanged();
}

QString ScoreGameBoard::scoreEntryText(int round, int player) const {
  if (round < 0 || round >= m_rounds.size()) return QStringLiteral("0");
  const Round& scores = m_rounds.at(round);
  return QString::number(player >= 0 && player < scores.size() ? scores.at(player) : 0);
}

// The text is parsed before reach is called, so an invalid entry does not even pad the round with
// zeros. Unlike changeScore this takes any round, so past rounds can be corrected as well.
void ScoreGameBoard::setScore(int round, int player, const QString& text) {
  const std::optional<int> score = parseScoreEntry(text);
  if (!editable() || !score || !reach(round, player)) return;
  m_rounds[round][player] = *score;
  redraw();
  scoresChanged();
}

// The appended zeros become the current round, because the current round is by definition the last
// one. The round before it moves into the past rounds with the redraw.
void ScoreGameBoard::endRound() {
  if (!editable()) return;
  m_rounds.append(Round(m_names.size(), 0));
  redraw();
  roundsRebuilt();
}

void ScoreGameBoard::resetScores() {
  if (!editable()) return;
  m_rounds = {Round(m_names.size(), 0)};
  redraw();
  roundsRebuilt();
}

// The last round is the one being played and cannot be deleted: with three rounds only the indexes
// 0 and 1 are accepted. The hook is scoresChanged, so a deletion is stored after the delay like a
// tap, not at once like a new round.
void ScoreGameBoard::deleteRound(int round) {
  if (!editable() || m_rounds.size() < 2 || round < 0 || round >= m_rounds.size() - 1) return;
  m_rounds.removeAt(round);
  redraw();
  scoresChanged();
}

// Rebuilds the three models from the names and rounds alone, so each edit must change m_rounds
// first and call this afterwards. Rounds shorter than the player list are shown with 0 for the
// rest and are not changed by it.
void ScoreGameBoard::redraw() {
  const Round current = m_rounds.isEmpty() ? Round() : m_rounds.last();
  QList<QVariantMap> players;
  for (int p = 0; p < m_names.size(); ++p) {
    players.append({{QStringLiteral("key"), QString::number(p)},
                    {QStringLiteral("position"), p},
                    {QStringLiteral("name"), m_names.at(p)},
                    {QStringLiteral("score"), p < current.size() ? current.at(p) : 0}});
  }
  m_players.setRows(players);
  const QList<qint64> totals = totalsOf(m_names, m_rounds);
  const std::optional<int> leader = leaderOf(totals);
  QList<QVariantMap> standings;
  // Ranks simply count up, also for equal totals: 7, 7 and 3 get the ranks 1, 2 and 3. The tied
  // players stay in play order and neither is marked as leader.
  int rank = 0;
  for (const int p : rankingOf(totals)) {
    standings.append({{QStringLiteral("key"), QString::number(p)},
                      {QStringLiteral("position"), p},
                      {QStringLiteral("rank"), ++rank},
                      {QStringLiteral("name"), m_names.at(p)},
                      {QStringLiteral("total"), totals.at(p)},
                      {QStringLiteral("leader"), leader == p}});
  }
  m_standings.setRows(standings);
  QList<QVariantMap> past;
  // Starts at the round before the current one and runs down to the first. The index is signed, so
  // with one round or none it starts below 0 and the loop is skipped. With three rounds the
  // headers carry the numbers 2 and 1.
  for (qsizetype r = m_rounds.size() - 2; r >= 0; --r) {
    QVariantList entries;
    const Round& scores = m_rounds.at(r);
    for (int p = 0; p < m_names.size(); ++p) {
      const int score = p < scores.size() ? scores.at(p) : 0;
      entries.append(QVariantMap{{QStringLiteral("player"), p},
                                 {QStringLiteral("name"), m_names.at(p)},
                                 {QStringLiteral("text"), signedScoreText(score)},
                                 {QStringLiteral("negative"), score < 0}});
    }
    // Keyed by position and content, so a deleted round renumbers the rows below it.
    past.append({{QStringLiteral("key"), QString::number(r)},
                 {QStringLiteral("round"), static_cast<int>(r)},
                 {QStringLiteral("header"), roundHeader(static_cast<int>(r) + 1)},
                 {QStringLiteral("entries"), entries}});
  }
  m_pastRounds.setRows(past);
  emit changed();
}

// The room game screen.

ScoreCounterGameController::ScoreCounterGameController(QObject* parent) : ScoreGameBoard(parent) {}

// Raising the run number makes a timer callback that still arrives do nothing. The flush has to
// happen here, while the ids and rounds still exist: the write task copies what it needs before it
// first waits. The list is reloaded only after that write has been started.
ScoreCounterGameController::~ScoreCounterGameController() {
  ++m_timerRun;
  m_timerPending = false;
  if (m_unsaved) flushRounds();
  if (auto* list = qobject_cast<ScoreCounterGameListController*>(m_list.data())) list->reload();
}

void ScoreCounterGameController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  load();
}

void ScoreCounterGameController::setGameId(const QString& gameId) {
  if (m_gameId == gameId) return;
  m_gameId = gameId;
  load();
}

void ScoreCounterGameController::setList(QObject* list) {
  if (m_list == list) return;
  m_list = list;
  emit changed();
}

// Both setters call this, and it does nothing until the second id is there. The loaded mark is set
// before the lookup, so a missing room or game is not looked up again; the board then stays empty
// and not editable.
void ScoreCounterGameController::load() {
  if (m_loaded || m_roomId.isEmpty() || m_gameId.isEmpty()) return;
  m_loaded = true;
  ScoreCounterCache* cache = scoreCounterCacheService();
  backend::RoomsFacade* rooms = installedRooms();
  m_roomHeld = cache && rooms && rooms->hasRoom(m_roomId);
  if (!m_roomHeld) {
    emit changed();
    return;
  }
  const std::optional<ScoreCounterGame> game = cache->getGame(m_roomId, m_gameId);
  if (!game) {
    emit changed();
    return;
  }
  // Has to be settled before setGame, whose changed signal makes the views read editable. The
  // right is taken once at loading and is not followed afterwards.
  m_editable = isJoined(m_roomId) && cache->canWrite(m_roomId) && cache->countsOwnVersions(m_roomId, *game);
  setGame(game->title, game->playerNames, game->rounds);
}

void ScoreCounterGameController::scoresChanged() {
  m_unsaved = true;
  ++m_edits;
  scheduleSave();
  emit changed();
}

// Counts as an edit like a score change but skips the delay. A timer from an earlier tap keeps
// running; when it fires, flushRounds writes only if there are still unsaved changes.
void ScoreCounterGameController::roundsRebuilt() {
  m_unsaved = true;
  ++m_edits;
  flushRounds();
  emit changed();
}

// Timers are not cancelled but outdated: each call raises the run number, and a callback with an
// older number returns. With taps at 0 and 500 ms, the callback at 800 ms does nothing and the one
// at 1300 ms saves both.
void ScoreCounterGameController::scheduleSave() {
  const int run = ++m_timerRun;
  m_timerPending = true;
  QPointer<ScoreCounterGameController> screen(this);
  scoreCounterClock().callLater(kRoomSaveDelay, this, [screen, run] {
    if (!screen || screen->m_timerRun != run) return;
    screen->m_timerPending = false;
    screen->flushRounds();
  });
}

// The unsaved mark stays set here and is cleared only by a write that succeeded. A further flush
// while a write is running therefore starts another one.
void ScoreCounterGameController::flushRounds() {
  if (!m_roomHeld || !m_unsaved) return;
  ++m_writes;
  backend::startDetached(write(rounds(), m_edits));
}

// The rounds come by value and the ids are copied before the wait, because the screen may be
// destroyed while the cache is saving. After the wait its members may be reached only through the
// guarded pointer.
QCoro::Task<void> ScoreCounterGameController::write(Rounds rounds, int edit) {
  ScoreCounterCache* cache = scoreCounterCacheService();
  if (!cache) co_return;
  QPointer<ScoreCounterGameController> screen(this);
  const QString roomId = m_roomId;
  const QString gameId = m_gameId;
  std::exception_ptr failure;
  try {
    co_await cache->saveRounds(roomId, gameId, std::move(rounds));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The changes stay unsaved, and the user hears of it also when the screen is gone.
    ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
    if (screen) {
      screen->m_unsaved = true;
      emit screen->changed();
    }
    co_return;
  }
  // Only the write of the newest edit may clear the mark. If edit 3 was being written and a tap
  // made it 4, the numbers differ and the screen stays unsaved until the later write is through.
  if (screen && screen->m_edits == edit) {
    screen->m_unsaved = false;
    emit screen->changed();
  }
}

// The personal game screen.

SoloScoreCounterGameController::SoloScoreCounterGameController(QObject* parent) : ScoreGameBoard(parent) {}

// The pending flag is read before it is cleared, since it decides whether a report is still owed.
// Without a pending timer the last state has already been reported, so nothing is saved again.
SoloScoreCounterGameController::~SoloScoreCounterGameController() {
  const bool pending = m_timerPending;
  ++m_timerRun;
  m_timerPending = false;
  if (pending) reportGame();
  if (m_list) m_list->redraw();
}

// Defined here and not in the header, where the list class is only forward declared: turning its
// pointer into a QObject pointer needs the full class.
QObject* SoloScoreCounterGameController::list() const { return m_list.data(); }

void SoloScoreCounterGameController::setList(QObject* list) {
  auto* held = qobject_cast<SoloScoreCounterListController*>(list);
  if (m_list == held) return;
  m_list = held;
  load();
  emit changed();
}

void SoloScoreCounterGameController::setGameId(const QString& gameId) {
  if (m_wantedId == gameId) return;
  m_wantedId = gameId;
  load();
}

// A game that is not found leaves m_game empty, so a later change of the list or the id tries
// again. Once a game is held, its id blocks further loading, which keeps the working copy from
// being overwritten.
void SoloScoreCounterGameController::load() {
  if (!m_list || m_wantedId.isEmpty() || !m_game.id.isEmpty()) return;
  const std::optional<SoloScoreCounterGame> game = m_list->game(m_wantedId);
  if (!game) return;
  m_game = *game;
  Rounds rounds = m_game.rounds;
  // The board edits its last round and refuses edits when there is none, so a game stored without
  // rounds gets one of zeros.
  if (rounds.isEmpty()) rounds.append(Round(m_game.playerNames.size(), 0));
  setGame(m_game.title, m_game.playerNames, rounds);
}

void SoloScoreCounterGameController::scoresChanged() {
  const int run = ++m_timerRun;
  m_timerPending = true;
  QPointer<SoloScoreCounterGameController> screen(this);
  scoreCounterClock().callLater(kSoloReportDelay, this, [screen, run] {
    if (!screen || screen->m_timerRun != run) return;
    screen->m_timerPending = false;
    screen->reportGame();
  });
}

void SoloScoreCounterGameController::roundsRebuilt() { reportGame(); }

// Starts from the loaded game so that the fields the board does not hold, such as the id and the
// creation time, are kept. Only title, names and rounds come from the board.
void SoloScoreCounterGameController::reportGame() {
  if (m_game.id.isEmpty() || !m_list) return;
  SoloScoreCounterGame reported = m_game;
  reported.title = title();
  reported.playerNames = playerNames();
  reported.rounds = rounds();
  m_list->replaceGame(reported);
}

// The new-game form.

NewGameForm::NewGameForm(QObject* parent) : QObject(parent), m_people({"key", "name", "selected"}) {}

void NewGameForm::setTitle(const QString& title) {
  if (m_title == title) return;
  m_title = title;
  emit changed();
}

// The sort is stable, so names that differ only in case keep the order they came in. This order is
// also the play order of the chosen people in playerNames.
void NewGameForm::start(QList<Person> people, const QString& header) {
  std::stable_sort(people.begin(), people.end(),
                   [](const Person& a, const Person& b) { return a.name.toLower() < b.name.toLower(); });
  m_persons = std::move(people);
  m_peopleHeader = header;
  m_selected.clear();
  m_title.clear();
  m_guests = {presetPlayerName(1), presetPlayerName(2)};
  drawPeople();
  emit changed();
  emit guestsChanged();
}

// Only a person of the current list can be chosen; an unknown id is ignored. The choice therefore
// stays a subset of the people offered since start cleared it.
void NewGameForm::toggle(const QString& userId) {
  if (m_selected.contains(userId)) {
    m_selected.remove(userId);
  } else if (std::any_of(m_persons.cbegin(), m_persons.cend(), [&](const Person& p) { return p.userId == userId; })) {
    m_selected.insert(userId);
  }
  drawPeople();
}

// Emits no guestsChanged, unlike addGuest and removeGuest, so views bound to the guests are not
// told to read the whole list again after an edit of one field.
void NewGameForm::setGuest(int index, const QString& text) {
  if (index < 0 || index >= m_guests.size() || m_guests.at(index) == text) return;
  m_guests[index] = text;
}

void NewGameForm::addGuest() {
  m_guests.append(QString());
  emit guestsChanged();
}

void NewGameForm::removeGuest(int index) {
  if (m_guests.size() <= 2 || index < 0 || index >= m_guests.size()) return;
  m_guests.removeAt(index);
  emit guestsChanged();
}

// With "Ada" chosen and the guests " Bo " and "", the result is "Ada", "Bo". Equal names are kept
// as separate players, which works because scores go by position and not by name.
QStringList NewGameForm::playerNames() const {
  QStringList names;
  for (const Person& person : m_persons) {
    if (m_selected.contains(person.userId)) names.append(person.name);
  }
  for (const QString& guest : m_guests) {
    if (!guest.trimmed().isEmpty()) names.append(guest.trimmed());
  }
  return names;
}

void NewGameForm::drawPeople() {
  QList<QVariantMap> rows;
  for (const Person& person : m_persons) {
    rows.append({{QStringLiteral("key"), person.userId},
                 {QStringLiteral("name"), person.name},
                 {QStringLiteral("selected"), m_selected.contains(person.userId)}});
  }
  m_people.setRows(rows);
}

// The channel's game list.

ScoreCounterGameListController::ScoreCounterGameListController(QObject* parent)
    : QObject(parent), m_games({"key", "title", "roundsText", "chips"}) {}

// The room can be set only once; later ids are ignored, so the watch never has to move to another
// room. The watch reloads the list when power levels change, since the rights depend on them.
void ScoreCounterGameListController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId || !m_roomId.isEmpty()) return;
  m_roomId = roomId;
  backend::RoomsFacade* rooms = installedRooms();
  m_roomHeld = rooms && rooms->hasRoom(m_roomId);
  if (m_roomHeld) {
    m_watch = std::make_unique<RoomStateWatch>(this, QStringList{QStringLiteral("m.room.power_levels")},
                                               [this] { reload(); });
    m_watch->setRooms({m_roomId});
    m_watch->watchChanges();
  }
  reload();
}

// Cards and rights are taken in the same pass, so they describe the same state. Without a room or
// cache the list is emptied and both rights are withdrawn.
void ScoreCounterGameListController::reload() {
  ScoreCounterCache* cache = scoreCounterCacheService();
  QList<QVariantMap> rows;
  if (m_roomHeld && cache) {
    for (const ScoreCounterGame& game : cache->listGames(m_roomId)) {
      rows.append(gameCardRow(game.id, game.title, game.playerNames, game.rounds));
    }
    const bool writable = cache->canWrite(m_roomId);
    m_editable = isJoined(m_roomId) && writable;
    m_canDelete = writable && cache->isOwnAdmin(m_roomId);
  } else {
    m_editable = false;
    m_canDelete = false;
  }
  m_games.setRows(rows);
  emit changed();
}

void ScoreCounterGameListController::startNewGame() { backend::startDetached(runStartNewGame()); }

// The list may be closed while the members load, so it is checked before the form is touched. Only
// joined members are offered, and one without a display name appears under the short form of the
// user id.
QCoro::Task<void> ScoreCounterGameListController::runStartNewGame() {
  if (!m_roomHeld || !m_editable) co_return;
  QPointer<ScoreCounterGameListController> screen(this);
  const QList<backend::DizUser> members = co_await backend::loadRoomMembers(m_roomId);
  if (!screen) co_return;
  QList<NewGameForm::Person> people;
  for (const backend::DizUser& member : members) {
    if (member.membership != backend::DizMembership::join) continue;
    const QString shown = member.displayName && !member.displayName->isEmpty() ? *member.displayName
                                                                               : rooms::shortUserName(member.userId);
    people.append({member.userId, shown});
  }
  m_form.start(std::move(people), scoreText(QStringLiteral("Mitglieder")));
  emit formReady();
}

void ScoreCounterGameListController::submitNewGame() {
  ScoreCounterCache* cache = scoreCounterCacheService();
  if (!m_roomHeld || !cache) return;
  const QString title = m_form.trimmedTitle();
  const QStringList names = m_form.playerNames();
  if (title.isEmpty() || names.isEmpty()) {
    ui::SnackBarHost::instance().show(scoreText(kNoPlayerText));
    return;
  }
  // The failure callback may run after this list is gone. The guarded pointer is then null, the
  // cast gives null as well, and the reload is skipped.
  QPointer<QObject> screen(this);
  const QString gameId = cache->createGame(m_roomId, names, title, [screen](const std::exception_ptr& failure) {
    ui::showErrorSnack(screen, failure);
    if (auto* list = qobject_cast<ScoreCounterGameListController*>(screen.data())) list->reload();
  });
  reload();
  // A write refused at once has taken the game away again: nothing to open.
  if (cache->getGame(m_roomId, gameId)) emit gameCreated(gameId);
}

void ScoreCounterGameListController::deleteGame(const QString& gameId) { backend::startDetached(runDelete(gameId)); }

QCoro::Task<bool> ScoreCounterGameListController::runDelete(QString gameId) {
  ScoreCounterCache* cache = scoreCounterCacheService();
  if (!cache || !m_canDelete) co_return false;
  QPointer<QObject> screen(this);
  const QString roomId = m_roomId;
  // Captures copies and not the screen, so the deletion can finish after the screen has closed.
  // The captures live in this function object and not in the coroutine's own frame, so the object
  // must outlast the run; it is moved into the call below for that.
  std::function<QCoro::Task<void>()> deleting = [cache, roomId, gameId]() -> QCoro::Task<void> {
    co_await cache->deleteScoreCounterGame(roomId, gameId);
  };
  const bool done = co_await ui::runReportingErrors(screen, std::move(deleting));
  if (auto* list = qobject_cast<ScoreCounterGameListController*>(screen.data())) list->reload();
  co_return done;
}

// The space's channels.

ScoreCounterPluginController::ScoreCounterPluginController(QObject* parent)
    : QObject(parent), m_channels({"key", "name", "subtitle"}) {}

void ScoreCounterPluginController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  reload();
}

// The counts are those of the moment: this class does not watch for changes, so a new or deleted
// game shows after the next reload. An unknown or empty space leaves the list empty.
void ScoreCounterPluginController::reload() {
  backend::RoomsFacade* rooms = installedRooms();
  ScoreCounterCache* cache = scoreCounterCacheService();
  m_spaceFound = rooms && cache && !m_spaceId.isEmpty() && rooms->hasRoom(m_spaceId);
  QList<QVariantMap> rows;
  if (m_spaceFound) {
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(m_spaceId)) {
      rows.append({{QStringLiteral("key"), channel.roomId},
                   {QStringLiteral("name"), channel.name},
                   {QStringLiteral("subtitle"), gameCountLine(static_cast<int>(cache->countGames(channel.roomId)))}});
    }
  }
  m_channels.setRows(rows);
  emit changed();
}

// The personal game list.

SoloScoreCounterListController::SoloScoreCounterListController(QObject* parent)
    : QObject(parent), m_rows({"key", "title", "roundsText", "chips"}) {}

std::optional<SoloScoreCounterGame> SoloScoreCounterListController::game(const QString& id) const {
  const auto found = std::find_if(m_games.cbegin(), m_games.cend(), [&](const auto& g) { return g.id == id; });
  if (found == m_games.cend()) return std::nullopt;
  return *found;
}

// Loading also ends without an account, so the view does not wait for ever; the games held so far
// then stay. The unreadable part is kept because save hands it back to the store together with the
// games.
void SoloScoreCounterListController::load() {
  const std::shared_ptr<backend::PreferencesStore> preferences = scoreCounterPreferences();
  const QString userId = soloUserId();
  if (preferences && !userId.isEmpty()) {
    SoloGamesRead read = loadSoloScoreGames(*preferences, userId);
    m_games = std::move(read.games);
    m_unreadable = std::move(read.unreadable);
  }
  m_loading = false;
  redraw();
}

void SoloScoreCounterListController::redraw() {
  QList<QVariantMap> rows;
  QSet<QString> keys;
  for (const SoloScoreCounterGame& game : m_games) {
    // Two games of one id show once; the first is the one the screens open.
    if (keys.contains(game.id)) continue;
    keys.insert(game.id);
    rows.append(gameCardRow(game.id, game.title, game.playerNames, game.rounds));
  }
  m_rows.setRows(rows);
  emit changed();
}

// Writes the whole list, not one game. A failure is shown to the user but does not undo the change
// in memory, so the next save carries it again. The counter goes up before the attempt and so
// includes failed saves.
void SoloScoreCounterListController::save() {
  const std::shared_ptr<backend::PreferencesStore> preferences = scoreCounterPreferences();
  const QString userId = soloUserId();
  if (!preferences || userId.isEmpty()) return;
  ++m_saves;
  try {
    saveSoloScoreGames(*preferences, userId, m_games, m_unreadable);
  } catch (...) {
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
  }
}

// The people come in room order under the name of their direct chat; NewGameForm::start does the
// sorting. While the mirror is not loaded the result is empty, and the form then offers only
// guests.
QList<NewGameForm::Person> SoloScoreCounterListController::directContacts() {
  QList<NewGameForm::Person> people;
  backend::RoomsFacade* rooms = installedRooms();
  if (!rooms || !rooms->isMirrorLoaded()) return people;
  QSet<QString> partners;
  for (const backend::DizRoom& room : rooms->allRooms()) {
    if (!room.isDirect || !room.directPartnerId || room.directPartnerId->isEmpty()) continue;
    if (partners.contains(*room.directPartnerId)) continue;
    partners.insert(*room.directPartnerId);
    people.append({*room.directPartnerId, room.name});
  }
  return people;
}

void SoloScoreCounterListController::startNewGame() {
  m_form.start(directContacts(), labelContacts());
  emit formReady();
}

void SoloScoreCounterListController::submitNewGame() {
  const QString title = m_form.trimmedTitle();
  const QStringList names = m_form.playerNames();
  if (title.isEmpty() || names.isEmpty()) {
    ui::SnackBarHost::instance().show(scoreText(kNoPlayerText));
    return;
  }
  SoloScoreCounterGame game;
  game.id = newGameId();
  game.title = title;
  game.playerNames = names;
  game.rounds = {Round(names.size(), 0)};
  game.createdAt = GameTime::localAt(currentMicros());
  // Put in front, so the newest game is the first card. It must be in the list before gameCreated
  // is emitted, because a game screen opened by that signal looks it up there by id.
  m_games.prepend(game);
  redraw();
  save();
  emit gameCreated(game.id);
}

// Removes all games with this id, also a duplicate that redraw had hidden; otherwise the hidden
// one would appear in its place.
void SoloScoreCounterListController::deleteGame(const QString& gameId) {
  m_games.removeIf([&](const SoloScoreCounterGame& game) { return game.id == gameId; });
  redraw();
  save();
}

// A report for an id no longer in the list adds nothing, so a late report from an open screen
// cannot bring back a deleted game. With duplicate ids the first is replaced, the same one that
// game() returns.
void SoloScoreCounterListController::replaceGame(const SoloScoreCounterGame& game) {
  const auto found = std::find_if(m_games.begin(), m_games.end(), [&](const auto& g) { return g.id == game.id; });
  if (found != m_games.end()) *found = game;
  redraw();
  save();
}

}  // namespace diz::plugins::score_counter

#include "moc_score_counter_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
