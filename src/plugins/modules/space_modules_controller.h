#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::plugins {

// The three lists of a space's modules over the registry, the account's module activation and
// the own power level, read afresh at every build: the modules a member may use
// ("/space/:spaceId/apps"), the active ones with their switch ("/space/:spaceId/apps/manage") and
// the picker of those not active yet. Each row: "id", "name", "description", "codePoint",
// "mirrored".
class SpaceModulesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool spaceKnown READ spaceKnown NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(QVariantList usable READ usable NOTIFY changed)
  Q_PROPERTY(QVariantList active READ active NOTIFY changed)
  Q_PROPERTY(QVariantList available READ available NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceModulesController(QObject* parent = nullptr);
  ~SpaceModulesController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceKnown() const;
  // Own power level in the space above 49.
  bool canManage() const;
  QVariantList usable() const;
  QVariantList active() const;
  QVariantList available() const;
  bool busy() const { return m_busy; }
  QVariantMap texts() const;

  // "/space/{S}/apps/{id}" and "/space/{S}/apps/manage", built with encoded segments.
  Q_INVOKABLE QString moduleAddress(const QString& pluginId) const;
  Q_INVOKABLE QString manageAddress() const;
  Q_INVOKABLE void openModule(const QString& pluginId);
  Q_INVOKABLE void openManage();
  Q_INVOKABLE void openPicker();

  // The manage page's switch: an active module asks with the code (`confirmationAsked`); one
  // that was switched off meanwhile is only shown again as it is now.
  Q_INVOKABLE void toggleModule(const QString& pluginId);
  // The code dialog's answer for the module it asked about.
  Q_INVOKABLE void confirmDeactivate(const QString& pluginId, const QString& shownCode, const QString& typedCode);
  // The picker's row: switches the module on.
  Q_INVOKABLE void activateModule(const QString& pluginId);

  bool isActive(const QString& pluginId) const;

 signals:
  void changed();
  void confirmationAsked(const QString& pluginId, const QString& title, const QString& message, const QString& code);
  // A switch that ended (either way); the picker closes after switching a module on.
  void switched(const QString& pluginId, bool active);

 private:
  QCoro::Task<void> runSwitch(QString pluginId, bool on);

  QString m_spaceId;
  bool m_busy = false;
  QMetaObject::Connection m_changes;
  backend::LifetimeToken m_lifetime;
};

}  // namespace diz::plugins
