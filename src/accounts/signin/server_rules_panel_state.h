#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::accounts {

// The rules of a space before the user accepted them: shown, accepted (the host then shows the
// space), edited by those who may. What reads, checks and writes the rules comes from the space
// features through `Parts`; an empty read is no rules, an empty check no right to edit.
class ServerRulesPanelState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made per visit by SignInScreens")
  Q_PROPERTY(QString spaceId READ spaceId CONSTANT)
  Q_PROPERTY(bool hasRules READ hasRules NOTIFY changed)
  Q_PROPERTY(QString rulesText READ rulesTextOrEmpty NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool canAccept READ canAccept NOTIFY changed)

 public:
  struct Parts {
    // The space's "rules" text; none when missing or empty.
    std::function<std::optional<QString>(const QString& spaceId)> readRules;
    std::function<bool(const QString& spaceId)> canEditRules;
    // Records the accepted version in the account data; fails on a refused write.
    std::function<QCoro::Task<void>(QString spaceId)> acceptRules;
    // The rules editor as a full-screen page; answers whether it saved.
    std::function<QCoro::Task<bool>(QString spaceId)> editRules;
  };

  ServerRulesPanelState(QString spaceId, Parts parts, QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  bool hasRules() const { return m_rules.has_value(); }
  QString rulesTextOrEmpty() const { return m_rules.value_or(QString()); }
  bool canEdit() const { return m_canEdit; }
  bool busy() const { return m_busy; }
  // Only with rules, and once per press: the button is off while the acceptance is recorded.
  bool canAccept() const { return m_rules.has_value() && !m_busy; }

  // Reads the rules and the right to edit them again.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void accept();
  Q_INVOKABLE void editRules();
  // Answers whether the acceptance was recorded (the host then replaces the panel).
  QCoro::Task<bool> acceptRules();
  // Answers whether the editor saved.
  QCoro::Task<bool> openEditor();

 signals:
  void changed();
  // The acceptance is recorded; busy stays on until the host replaces the panel.
  void accepted();

 private:
  const QString m_spaceId;
  Parts m_parts;
  std::optional<QString> m_rules;
  bool m_canEdit = false;
  bool m_busy = false;
  backend::LifetimeToken m_lifetime{"ServerRulesPanelState"};
};

}  // namespace diz::accounts
