#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/contacts/screen_parts.h"
#include "people/contacts/user_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace diz::contacts {

// What the new chat dialog works with; an empty part is the installed backend's, the
// navigation of the dialog's engine, the snack bar and error texts, and the account's clock.
struct NewChatParts {
  std::function<QCoro::Task<QList<backend::DizUser>>(QString query)> search;
  std::function<std::optional<QString>()> ownUserId;
  std::function<QCoro::Task<bool>(QString userId)> mayStartDirectChatWith;
  std::function<QCoro::Task<QString>(QString userId)> openOrCreateDirectChat;
  std::function<QCoro::Task<QString>(QString name, QStringList invitees, std::optional<QString> description)>
      createGroupChat;
  // Puts the route in place of the current screen.
  std::function<void(QString route)> replace;
  // Snack bars of 4 s; the second one reports a failure or a refusal.
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> errorSnackBar;
  std::function<QString(std::exception_ptr error)> errorText;
  std::optional<backend::Clock> clock;
};

// The dialog "/create-group": people collected from the directory, then one direct chat (one
// person, no group name) or a new encrypted group.
class NewChatController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY changed)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  Q_PROPERTY(bool isDirectChoice READ isDirectChoice NOTIFY changed)
  // "Chat starten" for a direct chat, else "Erstellen".
  Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
  Q_PROPERTY(diz::contacts::UserListModel* results READ results CONSTANT)
  Q_PROPERTY(diz::contacts::UserListModel* selected READ selected CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kSearchDelay{300};

  // With the parts of the source (see setPartsSource), the rest the app's.
  explicit NewChatController(QObject* parent = nullptr);
  explicit NewChatController(NewChatParts parts, QObject* parent = nullptr);

  QString groupName() const { return m_groupName; }
  QString description() const { return m_description; }
  QString query() const { return m_query; }
  bool searching() const { return m_searching; }
  bool creating() const { return m_creating; }
  bool isDirectChoice() const;
  QString actionLabel() const;
  UserListModel* results() { return &m_results; }
  UserListModel* selected() { return &m_selected; }
  QVariantMap texts() const;

  // What the screens made by QML start from; unset: all parts the app's.
  static void setPartsSource(std::function<NewChatParts()> source);

  void setGroupName(const QString& name);
  void setDescription(const QString& description);
  // Every change waits 300 ms on the clock for the next one before it searches.
  void setQuery(const QString& query);

  // A tap on a result row: the person joins the selection when the contact rule allows.
  Q_INVOKABLE void addPerson(const QString& userId);
  // The chip's badge: every selected entry with that id goes.
  Q_INVOKABLE void removePerson(const QString& userId);
  Q_INVOKABLE void create();

  QCoro::Task<void> search(QString text);
  QCoro::Task<void> add(backend::DizUser person);
  QCoro::Task<void> createChat();

 signals:
  void queryChanged();
  void changed();

 private:
  NewChatParts m_parts;
  QString m_groupName;
  QString m_description;
  QString m_query;
  bool m_searching = false;
  bool m_creating = false;
  SearchDebounce m_debounce;
  quint64 m_searchRun = 0;
  UserListModel m_results;
  UserListModel m_selected;
  backend::LifetimeToken m_lifetime{"NewChatController"};
};

}  // namespace diz::contacts
