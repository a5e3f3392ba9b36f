#pragma once

// The score counter's screens: the working copy of one game with its players, standings and
// past rounds (ScoreGameBoard), the room game screen over the account's ScoreCounterCache with
// its 800 ms save, the personal game screen with its 600 ms report, the new-game form, the game
// lists of a channel and of the personal counter, and the space's channel list. The timers run
// on the backend Clock, so tests move them by hand.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/score_counter/score_counter_game.h"
#include "plugins/score_counter/solo_score_counter_game.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::plugins::score_counter {

class ScoreCounterCache;

// The steps one tap adds.
inline constexpr int kScoreSteps[] = {1, 5, 10, 25, 50};
inline constexpr std::chrono::milliseconds kRoomSaveDelay{800};
inline constexpr std::chrono::milliseconds kSoloReportDelay{600};

// The score entry's filter: the longest start of the text made of an optional "-" and digits.
QString filterScoreEntry(const QString& text);
// The entry as a whole number; none for "", "-" or a number beyond the score range.
std::optional<int> parseScoreEntry(const QString& text);
// "+0", "+5", "-3".
QString signedScoreText(int score);
// "Runde" + " " + the number in the current language.
QString roundHeader(int number);
// The count line of a channel: "{n} Spiele" or the empty text.
QString gameCountLine(int count);
// A game list card's values: "key", "title", "roundsText", "chips" (per player in ranking
// order: "name", "total", "leader").
QVariantMap gameCardRow(const QString& id, const QString& title, const QStringList& players, const Rounds& rounds);

// Which account's services the screens use (a test may set its own cache); the timers run on
// the account's clock.
ScoreCounterCache* scoreCounterCacheService();
void setScoreCounterCacheForTests(ScoreCounterCache* cache);
backend::Clock scoreCounterClock();
// The account's preferences and user id for the personal games; none without an account.
std::shared_ptr<backend::PreferencesStore> scoreCounterPreferences();
void setScoreCounterPreferencesForTests(std::shared_ptr<backend::PreferencesStore> preferences, QString userId);

// The working copy of one game: players, rounds, step; the current round is the last.
class ScoreGameBoard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The game screens make their boards.")
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(int step READ step WRITE setStep NOTIFY changed)
  Q_PROPERTY(int roundNumber READ roundNumber NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  Q_PROPERTY(bool hasPastRounds READ hasPastRounds NOTIFY changed)
  // Per player in play order: "key", "position", "name", "score".
  Q_PROPERTY(diz::plugins::KeyedRowModel* players READ players CONSTANT)
  // Per player in ranking order: "key", "position", "rank", "name", "total", "leader".
  Q_PROPERTY(diz::plugins::KeyedRowModel* standings READ standings CONSTANT)
  // Per past round, newest first: "key", "round", "header", "entries" (per player: "player",
  // "name", "text", "negative").
  Q_PROPERTY(diz::plugins::KeyedRowModel* pastRounds READ pastRounds CONSTANT)

 public:
  explicit ScoreGameBoard(QObject* parent = nullptr);

  QString title() const { return m_title; }
  int step() const { return m_step; }
  void setStep(int step);
  int roundNumber() const { return static_cast<int>(m_rounds.size()); }
  virtual bool editable() const { return true; }
  bool hasPastRounds() const { return m_rounds.size() >= 2; }
  KeyedRowModel* players() { return &m_players; }
  KeyedRowModel* standings() { return &m_standings; }
  KeyedRowModel* pastRounds() { return &m_pastRounds; }
  const QStringList& playerNames() const { return m_names; }
  const Rounds& rounds() const { return m_rounds; }

  // Plus and minus: the delta on the player's score in the current round.
  Q_INVOKABLE void changeScore(int player, int delta);
  // The score as the entry dialog opens with it.
  Q_INVOKABLE QString scoreEntryText(int round, int player) const;
  // The dialog's "Speichern": the typed score, when it is a whole number.
  Q_INVOKABLE void setScore(int round, int player, const QString& text);
  Q_INVOKABLE void endRound();
  // After the confirmation: one round of zeros.
  Q_INVOKABLE void resetScores();
  Q_INVOKABLE void deleteRound(int round);

 signals:
  void changed();

 protected:
  void setGame(QString title, QStringList names, Rounds rounds);
  void redraw();
  // A score changed (taps, the dialog, a deleted round): written later.
  virtual void scoresChanged() = 0;
  // A round ended or the scores were reset: written at once.
  virtual void roundsRebuilt() = 0;

 private:
  // The round holds the player's position, extended with zeros when it is shorter.
  bool reach(int round, int player);

  QString m_title;
  QStringList m_names;
  Rounds m_rounds;
  int m_step = 1;
  KeyedRowModel m_players;
  KeyedRowModel m_standings;
  KeyedRowModel m_pastRounds;
};

class ScoreCounterGameListController;

// One game of a channel: read once when room and game are set, written 800 ms after the last
// score change, at once after a round's end or a reset, and when the screen goes while changes
// are unsaved. A failed write keeps the changes unsaved and shows its user text.
class ScoreCounterGameController : public diz::plugins::score_counter::ScoreGameBoard {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY changed)
  Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
  // The list to tell when the screen goes.
  Q_PROPERTY(QObject* list READ list WRITE setList NOTIFY changed)

 public:
  explicit ScoreCounterGameController(QObject* parent = nullptr);
  ~ScoreCounterGameController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString gameId() const { return m_gameId; }
  void setGameId(const QString& gameId);
  QObject* list() const { return m_list; }
  void setList(QObject* list);
  bool hasUnsavedChanges() const { return m_unsaved; }
  bool editable() const override { return m_editable; }
  bool saveTimerPending() const { return m_timerPending; }
  int writesStarted() const { return m_writes; }

  // Hands the rounds to the store when they hold unsaved changes.
  Q_INVOKABLE void flushRounds();

 protected:
  void scoresChanged() override;
  void roundsRebuilt() override;

 private:
  void load();
  void scheduleSave();
  QCoro::Task<void> write(Rounds rounds, int edit);

  QString m_roomId;
  QString m_gameId;
  QPointer<QObject> m_list;
  bool m_loaded = false;
  bool m_roomHeld = false;
  bool m_editable = false;
  bool m_unsaved = false;
  bool m_timerPending = false;
  int m_timerRun = 0;
  int m_edits = 0;
  int m_writes = 0;
  backend::LifetimeToken m_lifetime{"ScoreCounterGameController"};
};

class SoloScoreCounterListController;

// One personal game: reported to its list 600 ms after the last score change, at once after a
// round's end or a reset, and on closing while a report is pending.
class SoloScoreCounterGameController : public diz::plugins::score_counter::ScoreGameBoard {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* list READ list WRITE setList NOTIFY changed)
  Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY changed)

 public:
  explicit SoloScoreCounterGameController(QObject* parent = nullptr);
  ~SoloScoreCounterGameController() override;

  QObject* list() const;
  void setList(QObject* list);
  QString gameId() const { return m_game.id; }
  void setGameId(const QString& gameId);
  bool reportPending() const { return m_timerPending; }

  Q_INVOKABLE void reportGame();

 protected:
  void scoresChanged() override;
  void roundsRebuilt() override;

 private:
  void load();

  QPointer<SoloScoreCounterListController> m_list;
  SoloScoreCounterGame m_game;
  QString m_wantedId;
  bool m_timerPending = false;
  int m_timerRun = 0;
};

// The new-game dialog's entries: the title, the people to choose (members or contacts), the
// guest fields (at least two).
class NewGameForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The game lists hand out their form.")
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QString peopleHeader READ peopleHeader NOTIFY changed)
  // Per person: "key" (user id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* people READ people CONSTANT)
  Q_PROPERTY(QStringList guests READ guests NOTIFY guestsChanged)

 public:
  // A person to choose: user id and shown name.
  struct Person {
    QString userId;
    QString name;
  };

  explicit NewGameForm(QObject* parent = nullptr);

  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QString peopleHeader() const { return m_peopleHeader; }
  KeyedRowModel* people() { return &m_people; }
  QStringList guests() const { return m_guests; }

  // A new form: empty title, nobody chosen, two preset guests; the people sorted by name,
  // compared case-blind.
  void start(QList<Person> people, const QString& header);
  Q_INVOKABLE void toggle(const QString& userId);
  Q_INVOKABLE void setGuest(int index, const QString& text);
  Q_INVOKABLE void addGuest();
  Q_INVOKABLE void removeGuest(int index);
  // The trimmed title and the players: the chosen people in their order, then the non-empty
  // guests trimmed.
  QString trimmedTitle() const { return m_title.trimmed(); }
  QStringList playerNames() const;

 signals:
  void changed();
  void guestsChanged();

 private:
  void drawPeople();

  QString m_title;
  QString m_peopleHeader;
  QList<Person> m_persons;
  QSet<QString> m_selected;
  QStringList m_guests;
  KeyedRowModel m_people;
};

// The games of a channel: the cards, the new game, the deletion. The rights follow the room's
// power levels, which may arrive after the list is first shown.
class ScoreCounterGameListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
  // Per game: the values of gameCardRow.
  Q_PROPERTY(diz::plugins::KeyedRowModel* games READ games CONSTANT)
  Q_PROPERTY(diz::plugins::score_counter::NewGameForm* form READ form CONSTANT)

 public:
  explicit ScoreCounterGameListController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  bool editable() const { return m_editable; }
  bool canDelete() const { return m_canDelete; }
  KeyedRowModel* games() { return &m_games; }
  NewGameForm* form() { return &m_form; }

  Q_INVOKABLE void reload();
  // The + button: the joined members, then the dialog (formReady).
  Q_INVOKABLE void startNewGame();
  QCoro::Task<void> runStartNewGame();
  // The dialog's "Speichern": creates the game and asks to open it (gameCreated), or shows the
  // snack bar.
  Q_INVOKABLE void submitNewGame();
  Q_INVOKABLE void deleteGame(const QString& gameId);
  QCoro::Task<bool> runDelete(QString gameId);

 signals:
  void changed();
  void formReady();
  void gameCreated(const QString& gameId);

 private:
  QString m_roomId;
  bool m_roomHeld = false;
  bool m_editable = false;
  bool m_canDelete = false;
  KeyedRowModel m_games;
  NewGameForm m_form;
  std::unique_ptr<RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"ScoreCounterGameListController"};
};

// The space's channels with their number of games.
class ScoreCounterPluginController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  // Per channel: "key" (room id), "name", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* channels READ channels CONSTANT)

 public:
  explicit ScoreCounterPluginController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  KeyedRowModel* channels() { return &m_channels; }

  Q_INVOKABLE void reload();

 signals:
  void changed();

 private:
  QString m_spaceId;
  bool m_spaceFound = false;
  KeyedRowModel m_channels;
};

// The personal games: loaded once, written whole after a new game, each report and a deletion.
class SoloScoreCounterListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(diz::plugins::KeyedRowModel* games READ games CONSTANT)
  Q_PROPERTY(diz::plugins::score_counter::NewGameForm* form READ form CONSTANT)

 public:
  explicit SoloScoreCounterListController(QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  KeyedRowModel* games() { return &m_rows; }
  NewGameForm* form() { return &m_form; }
  const QList<SoloScoreCounterGame>& soloGames() const { return m_games; }
  std::optional<SoloScoreCounterGame> game(const QString& id) const;
  int saves() const { return m_saves; }

  Q_INVOKABLE void load();
  // The contacts from the direct chats, then the dialog (formReady).
  Q_INVOKABLE void startNewGame();
  Q_INVOKABLE void submitNewGame();
  Q_INVOKABLE void deleteGame(const QString& gameId);
  // A game screen's report: the game of the same id replaced in its place, then saved.
  void replaceGame(const SoloScoreCounterGame& game);
  Q_INVOKABLE void redraw();

  // The direct chats' partners, one per partner (the first room wins), sorted case-blind.
  static QList<NewGameForm::Person> directContacts();

 signals:
  void changed();
  void formReady();
  void gameCreated(const QString& gameId);

 private:
  void save();

  bool m_loading = true;
  QList<SoloScoreCounterGame> m_games;
  std::optional<QString> m_unreadable;
  KeyedRowModel m_rows;
  NewGameForm m_form;
  int m_saves = 0;
};

}  // namespace diz::plugins::score_counter
