#pragma once

// The bulletin board's screens: the board list of a home room with its create, delete and move
// flows (BulletinBoardListController) and one board's posts with the read marks, the actions and
// the new-post form (BulletinBoardController), both over the account's BulletinBoardService.
// Texts come from the inline language maps (bulletinText); the card badges, the priority label,
// the target hints and the move texts are shown in German in every language.

#include "backend/base/lifetime_token.h"
#include "plugins/club/bulletin/bulletin_records.h"
#include "plugins/club/club_board_list.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::club {

class BulletinBoardService;

// The screens' texts by their German source, picked from the inline maps for the current
// language (English where a language has none); a text without a map comes back as it is.
QString bulletinText(const QString& german);
// The card's time: the date of the skeleton "yMMMd", ", " and the time of "Hm", in the language
// and in the zone.
QString bulletinCardTime(const QDateTime& time, const QString& languageCode, const QTimeZone& zone);
// The badge of a priority: "Wichtig", "Dringend" or none.
QString priorityBadge(qint64 priority);
// "error" for 2, "orange" for 1, "primary" otherwise.
QString priorityColour(qint64 priority);
// Whether the create dialog's "Erstellen" is enabled.
bool mayCreateBoard(const QString& name, const QString& targetId);

// Which account's service the screens use (a test may set its own).
BulletinBoardService* bulletinService();
void setBulletinServiceForTests(BulletinBoardService* service);

class BulletinBoardListController : public diz::club::ClubBoardList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool mayManage READ mayManage NOTIFY changed)
  // Per board: "key", "name", "subtitle", "unread".
  Q_PROPERTY(diz::plugins::KeyedRowModel* boards READ boards CONSTANT)
  // The create dialog's choices, each {"id", "name"}.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)

 public:
  explicit BulletinBoardListController(QObject* parent = nullptr);
  ~BulletinBoardListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  bool mayManage() const { return m_mayManage; }
  plugins::KeyedRowModel* boards() { return &m_boards; }
  QVariantList channels() const { return m_channels; }
  QVariantList sections() const { return m_sections; }
  bool creating() const { return m_creating; }

  Q_INVOKABLE QString text(const QString& german) const { return bulletinText(german); }
  Q_INVOKABLE bool canCreate(const QString& name, const QString& targetId) const {
    return mayCreateBoard(name, targetId);
  }
  // "Erstellen": created() on success (the list reads again), else the error's text for 4 s.
  Q_INVOKABLE void create(const QString& name, bool section, const QString& targetId);
  Q_INVOKABLE void reload();

 signals:
  void changed();
  void created();

 protected:
  QString listSpace() const override { return m_spaceId; }
  std::optional<AskedBoard> boardFor(const QString& boardId) override;
  QCoro::Task<void> deleteBoardNamed(QString boardId) override;
  QCoro::Task<void> moveBoardNamed(QString boardId, bool isChannel, QString targetId) override;
  void readAgain() override { reload(); }

 private:
  QCoro::Task<void> load();
  QCoro::Task<void> runCreate(QString name, bool section, QString targetId);
  QString placeName(const BulletinBoard& board) const;

  QString m_spaceId;
  bool m_loading = true;
  bool m_mayManage = false;
  bool m_creating = false;
  plugins::KeyedRowModel m_boards;
  QVariantList m_channels;
  QVariantList m_sections;
  // Rebuilds the list when a bulletin type changes, as the counts come from the boards' rooms.
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"BulletinBoardListController"};
};

class BulletinBoardController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool mayPost READ mayPost NOTIFY changed)
  // Per post: "key", "title", "body", "pinned", "badge", "colour", "unread", "time", "author".
  Q_PROPERTY(diz::plugins::KeyedRowModel* posts READ posts CONSTANT)
  // The post the actions sheet is open for, and whether it is pinned.
  Q_PROPERTY(QString sheetPost READ sheetPost NOTIFY sheetChanged)
  Q_PROPERTY(bool sheetPinned READ sheetPinned NOTIFY sheetChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  explicit BulletinBoardController(QObject* parent = nullptr);
  ~BulletinBoardController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool found() const { return m_board.has_value(); }
  bool mayPost() const { return m_mayPost; }
  plugins::KeyedRowModel* posts() { return &m_posts; }
  QString sheetPost() const { return m_sheetPost; }
  bool sheetPinned() const;
  bool saving() const { return m_saving; }

  Q_INVOKABLE QString text(const QString& german) const { return bulletinText(german); }
  // A tap: an unread post is marked read (not awaited); a poster gets the actions sheet.
  Q_INVOKABLE void tap(const QString& postId);
  // A long press: the actions sheet, for posters only.
  Q_INVOKABLE void press(const QString& postId);
  Q_INVOKABLE void closeSheet();
  // The sheet's "Anheften" / "Lösen" and "Löschen".
  Q_INVOKABLE void togglePinned();
  Q_INVOKABLE void deleteFromSheet();
  // The swipe's confirmed "Löschen": hidden at once, shown again when the deletion fails.
  Q_INVOKABLE void swipeDelete(const QString& postId);
  // "Speichern": saved() once recorded, or saveFailed() with the error shown; nothing is created
  // when title and description are both empty.
  Q_INVOKABLE void save(const QString& title, const QString& body, bool pinned, int priority);
  Q_INVOKABLE void reload();

 signals:
  void changed();
  void sheetChanged();
  void saved();
  void saveFailed();

 private:
  QCoro::Task<void> markRead(QString postId);
  QCoro::Task<void> runPinned(QString postId, bool pinned);
  QCoro::Task<void> runDelete(QString postId);
  QCoro::Task<void> runSwipeDelete(QString postId);
  QCoro::Task<void> runSave(QString title, QString body, bool pinned, int priority);

  QString m_spaceId;
  QString m_boardId;
  std::optional<BulletinBoard> m_board;
  bool m_mayPost = false;
  bool m_saving = false;
  plugins::KeyedRowModel m_posts;
  QSet<QString> m_hidden;
  QHash<QString, bool> m_pinned;
  QString m_sheetPost;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"BulletinBoardController"};
};

}  // namespace diz::club
