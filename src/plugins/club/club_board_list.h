#pragma once

// What the club's board lists share (the bulletin boards, the inventories): the delete question
// and the move through the place dialog, each run awaited, a failure in the snack bar, and
// "Verschoben nach " with the place's name after a move. The lists say how a board is found,
// deleted and moved.

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::club {

class ClubBoardList : public QObject {
  Q_OBJECT
  // "delete", "move" or empty; the board asked about and the place dialog's rows.
  Q_PROPERTY(QString question READ question NOTIFY askedChanged)
  Q_PROPERTY(QString askedBoard READ askedBoard NOTIFY askedChanged)
  Q_PROPERTY(QString askedName READ askedName NOTIFY askedChanged)
  Q_PROPERTY(QVariantList placeRows READ placeRows NOTIFY askedChanged)
  Q_PROPERTY(bool placeEmpty READ placeEmpty NOTIFY askedChanged)

 public:
  explicit ClubBoardList(QObject* parent = nullptr);
  ~ClubBoardList() override;

  QString question() const { return m_question; }
  QString askedBoard() const { return m_askedBoard; }
  QString askedName() const { return m_askedName; }
  QVariantList placeRows() const { return m_placeRows; }
  bool placeEmpty() const { return m_placeEmpty; }

  Q_INVOKABLE void askDelete(const QString& boardId);
  Q_INVOKABLE void askMove(const QString& boardId);
  Q_INVOKABLE void dismiss();
  // The delete question's "Löschen".
  Q_INVOKABLE void confirmDelete();
  // The place dialog's choice.
  Q_INVOKABLE void moveTo(const QString& placeId);

  // The flows, awaitable for tests; each reads the list again on success.
  QCoro::Task<void> runDelete(QString boardId);
  QCoro::Task<void> runMove(QString boardId, bool isChannel, QString targetId, QString placeName);

 signals:
  void askedChanged();

 protected:
  struct AskedBoard {
    QString name;
    QString targetId;
  };
  virtual QString listSpace() const = 0;
  virtual std::optional<AskedBoard> boardFor(const QString& boardId) = 0;
  virtual QCoro::Task<void> deleteBoardNamed(QString boardId) = 0;
  virtual QCoro::Task<void> moveBoardNamed(QString boardId, bool isChannel, QString targetId) = 0;
  virtual void readAgain() = 0;

 private:
  QString m_question;
  QString m_askedBoard;
  QString m_askedName;
  QVariantList m_placeRows;
  bool m_placeEmpty = false;
  backend::LifetimeToken m_lifetime{"ClubBoardList"};
};

}  // namespace diz::club
