#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::plugins {

// The page of one core tool inside a space: the space's visible channels that carry it and those
// the member may still attach it to, read afresh at every build. Rows: "roomId", "name",
// "canManage".
class SpaceModuleChannelsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString toolId READ toolId WRITE setToolId NOTIFY changed)
  Q_PROPERTY(bool toolKnown READ toolKnown NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(int toolIcon READ toolIcon NOTIFY changed)
  Q_PROPERTY(QVariantList attached READ attached NOTIFY changed)
  Q_PROPERTY(QVariantList attachable READ attachable NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceModuleChannelsController(QObject* parent = nullptr);
  ~SpaceModuleChannelsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString toolId() const { return m_toolId; }
  void setToolId(const QString& toolId);
  bool toolKnown() const;
  // The tool's display name, "Modul" for an unknown tool.
  QString title() const;
  int toolIcon() const;
  QVariantList attached() const;
  QVariantList attachable() const;
  QVariantMap texts() const;

  Q_INVOKABLE void openForChannel(const QString& channelId);
  Q_INVOKABLE void attachTo(const QString& channelId);
  // Long press on an attached channel: asks with the code when the member may manage its tools.
  Q_INVOKABLE void askDetach(const QString& channelId);
  Q_INVOKABLE void confirmDetach(const QString& channelId, const QString& shownCode, const QString& typedCode);

 signals:
  void changed();
  void confirmationAsked(const QString& channelId, const QString& title, const QString& message,
                         const QString& confirmLabel, const QString& code);

 private:
  QCoro::Task<void> runAttach(QString channelId);
  QCoro::Task<void> runDetach(QString channelId);

  QString m_spaceId;
  QString m_toolId;
  QMetaObject::Connection m_changes;
  backend::LifetimeToken m_lifetime;
};

}  // namespace diz::plugins
