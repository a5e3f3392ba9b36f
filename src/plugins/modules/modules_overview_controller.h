#pragma once

#include "backend/base/lifetime_token.h"
#include "plugins/modules/space_module_entries.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::plugins {

// The chat's module page: the modules its space offers to it (without the core tools, which its
// own tools show), its own tools and, for a member who may manage them, the tools it can still
// get; without a known chat the catalog of tools. Read afresh at every build.
class ModulesOverviewController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool roomKnown READ roomKnown NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(QVariantList spaceModules READ spaceModules NOTIFY changed)
  Q_PROPERTY(QVariantList ownTools READ ownTools NOTIFY changed)
  Q_PROPERTY(QVariantList addable READ addable NOTIFY changed)
  Q_PROPERTY(QVariantList catalog READ catalog NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  // The header card's title: "Module für „{chat}\"" in the language of the moment.
  Q_PROPERTY(QString roomTitle READ roomTitle NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit ModulesOverviewController(QObject* parent = nullptr);
  ~ModulesOverviewController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  bool roomKnown() const;
  bool canManage() const;
  QVariantList spaceModules() const;
  QVariantList ownTools() const;
  QVariantList addable() const;
  QVariantList catalog() const;
  QString title() const;
  QString roomTitle() const;
  QVariantMap texts() const;

  Q_INVOKABLE void openSpaceModule(int index);
  Q_INVOKABLE void openTool(const QString& toolId);
  Q_INVOKABLE void addTool(const QString& toolId);
  // Long press on an own tool: asks with the code (`confirmationAsked`) when the member may.
  Q_INVOKABLE void askRemoveTool(const QString& toolId);
  Q_INVOKABLE void confirmRemoveTool(const QString& toolId, const QString& shownCode, const QString& typedCode);
  // The catalog's row: the chat list's chats where the member may manage tools and the tool is
  // not on yet go to the chooser (`chooserAsked`), or a snack bar says there is none.
  Q_INVOKABLE void chooseChatFor(const QString& toolId);
  // The chooser's chat: the tool is added there and opened.
  Q_INVOKABLE void addToolTo(const QString& roomId, const QString& toolId);

 signals:
  void changed();
  void confirmationAsked(const QString& toolId, const QString& title, const QString& message,
                         const QString& confirmLabel, const QString& code);
  // Rows: "roomId", "name", "initial" (empty for a direct chat).
  void chooserAsked(const QString& toolId, const QString& title, const QVariantList& chats);

 private:
  QList<ModuleEntry> spaceEntries() const;
  QCoro::Task<void> runAdd(QString roomId, QString toolId);
  QCoro::Task<void> runRemove(QString toolId);

  QString m_roomId;
  QMetaObject::Connection m_changes;
  backend::LifetimeToken m_lifetime;
};

}  // namespace diz::plugins
