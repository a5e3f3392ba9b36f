#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace diz::agenda {

// The agenda module of a space: its agendas with their channel line, and for managers (own power
// level 50 or more in the space) creating, moving, renaming and deleting them. Each flow runs the
// account's AgendaService; a failure shows its text in the snack bar, a move its success text.
class AgendaBoardListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // {"id", "name", "subtitle", "channelId"} per agenda, in the agendas' order.
  Q_PROPERTY(QVariantList boards READ boards NOTIFY changed)
  // {"id", "name"} per channel of the space that an agenda can hang on.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit AgendaBoardListController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QVariantList boards() const { return m_boards; }
  QVariantList channels() const { return m_channels; }
  bool canManage() const;
  bool busy() const { return m_busy; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void createBoard(const QString& name, const QString& channelId);
  Q_INVOKABLE void moveBoard(const QString& boardId, const QString& channelId);
  Q_INVOKABLE void renameBoard(const QString& boardId, const QString& name);
  Q_INVOKABLE void deleteBoard(const QString& boardId);
  // Opens one agenda's page.
  Q_INVOKABLE void openBoard(const QString& boardId);

  // The flows, awaitable for tests; they end after the list was read again.
  QCoro::Task<void> runCreate(QString name, QString channelId);
  QCoro::Task<void> runMove(QString boardId, QString channelId);
  QCoro::Task<void> runRename(QString boardId, QString name);
  QCoro::Task<void> runDelete(QString boardId);

 signals:
  void changed();

 private:
  QCoro::Task<void> runFlow(std::function<QCoro::Task<void>()> action, QString success);
  QString channelName(const QString& channelId) const;

  QString m_spaceId;
  QVariantList m_boards;
  QVariantList m_channels;
  bool m_busy = false;
  backend::LifetimeToken m_lifetime{"AgendaBoardListController"};
};

}  // namespace diz::agenda
