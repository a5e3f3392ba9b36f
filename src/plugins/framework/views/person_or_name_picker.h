#pragma once

// The dialog that hands something to a person: "niemand", the members of the given rooms (merged
// by user id, the own entry marked " (du)") or, in a second dialog, the name of someone without
// the app. `pick` opens it and gives the answer; the QML side is PersonOrNameDialog.qml. Its
// texts are seven-language maps; member names are plain text.

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/avatar/pending_value.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace diz::plugins {

// A member was chosen (`userId`), a name typed (`name` only), or nobody (neither).
struct PersonOrName {
  std::optional<QString> userId;
  std::optional<QString> name;
  bool operator==(const PersonOrName&) const = default;
};

struct PersonOrNameRequest {
  std::optional<QString> currentName;
  std::optional<QString> currentUserId;
  QString explanation;
  // The rooms whose joined members are offered, in this order; empty ids are skipped.
  QStringList rooms;
  QString title;
};

// One offered member: the user id and the shown name (with " (du)" for the own entry).
struct OfferedMember {
  QString userId;
  QString label;
  bool operator==(const OfferedMember&) const = default;
};
// The joined members of the rooms (each room's list in the rooms' order), the first room's name of
// a member winning; a blank display name shows the user id's local part.
QList<OfferedMember> offeredMembers(const QList<QList<backend::DizUser>>& membersByRoom, const QString& ownUserId);
// The picker's seven-language texts by their German source.
QString personOrNameText(const QString& german);

class PersonOrNamePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  // The second dialog, for a free name.
  Q_PROPERTY(bool naming READ naming NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
  Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
  // Each {"id", "label", "current"}.
  Q_PROPERTY(QVariantList members READ members NOTIFY changed)

 public:
  explicit PersonOrNamePicker(QObject* parent = nullptr);
  ~PersonOrNamePicker() override;

  // Shows the dialog; none when it is dismissed. One question at a time: a second one while the
  // first is open dismisses the first.
  QCoro::Task<std::optional<PersonOrName>> pick(PersonOrNameRequest request);

  bool shown() const { return m_shown; }
  bool naming() const { return m_naming; }
  QString title() const { return m_request.title; }
  QString explanation() const { return m_request.explanation; }
  QString currentName() const { return m_request.currentName.value_or(QString()); }
  QVariantList members() const { return m_rows; }

  Q_INVOKABLE QString text(const QString& german) const { return personOrNameText(german); }
  Q_INVOKABLE void chooseNobody();
  Q_INVOKABLE void chooseMember(const QString& userId);
  // Opens the second dialog; its "OK" gives the trimmed name (an empty one: nobody).
  Q_INVOKABLE void askName();
  Q_INVOKABLE void chooseName(const QString& name);
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  void finish(std::optional<PersonOrName> answer);

  // Where a room's members come from: the installed account's mirror, loaded when it holds none.
  std::function<QCoro::Task<QList<backend::DizUser>>(QString roomId)> m_membersOf;
  std::function<QString()> m_ownUserId;
  PersonOrNameRequest m_request;
  QVariantList m_rows;
  bool m_shown = false;
  bool m_naming = false;
  avatar::PendingValue<PersonOrName> m_pending;
  backend::LifetimeToken m_lifetime{"PersonOrNamePicker"};
};

// The framework's picker, as the families ask it.
QCoro::Task<std::optional<PersonOrName>> pickPersonOrName(PersonOrNamePicker& picker, PersonOrNameRequest request);

}  // namespace diz::plugins
