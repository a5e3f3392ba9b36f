#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/contact_service.h"
#include "people/contacts/chat_opening.h"
#include "people/contacts/screen_parts.h"
#include "people/contacts/user_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::contacts {

// What the contacts screen works with; an empty part is the installed backend's (nothing at all
// without one), the app's snack bar and the account's clock.
struct ContactsScreenParts {
  std::function<QCoro::Task<QList<backend::DizUser>>()> loadContacts;
  std::function<QCoro::Task<QList<backend::DizUser>>(QString query)> search;
  std::function<QCoro::Task<void>(QString userId)> addContact;
  std::function<QCoro::Task<void>(QString userId)> removeContact;
  std::function<bool(const QString& userId)> isContact;
  std::function<std::optional<QString>()> ownUserId;
  // A snack bar of 4 s.
  std::function<void(QString text)> snackBar;
  // Whose notices reload the contacts; null: ContactService::changes.
  people::ContactChanges* changes = nullptr;
  std::optional<backend::Clock> clock;
  ChatOpeningParts chat;
};

// The screen "/contacts": the own contacts with their profiles, a directory search that also
// narrows the contacts, adding and removing, and opening a chat with anyone shown.
class ContactsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  // The result view shows while the field holds text.
  Q_PROPERTY(bool hasQuery READ hasQuery NOTIFY queryChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(diz::contacts::UserListModel* contacts READ contacts CONSTANT)
  Q_PROPERTY(diz::contacts::UserListModel* matchedContacts READ matchedContacts CONSTANT)
  Q_PROPERTY(diz::contacts::UserListModel* otherUsers READ otherUsers CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kSearchDelay{300};

  // With the parts of the source (see setPartsSource), the rest the app's.
  explicit ContactsController(QObject* parent = nullptr);
  explicit ContactsController(ContactsScreenParts parts, QObject* parent = nullptr);
  ~ContactsController() override;

  QString query() const { return m_query; }
  bool hasQuery() const { return !m_query.isEmpty(); }
  bool loading() const { return m_loading; }
  bool searching() const { return m_searching; }
  UserListModel* contacts() { return &m_contacts; }
  UserListModel* matchedContacts() { return &m_matched; }
  UserListModel* otherUsers() { return &m_others; }
  QVariantMap texts() const;

  // What the screens made by QML start from; unset: all parts the app's.
  static void setPartsSource(std::function<ContactsScreenParts()> source);

  // Every change waits 300 ms on the clock for the next one before it searches.
  void setQuery(const QString& query);
  // Empties the field and searches with nothing at once.
  Q_INVOKABLE void clearQuery();
  Q_INVOKABLE void openChat(const QString& userId);
  Q_INVOKABLE void addContact(const QString& userId);
  Q_INVOKABLE void removeContact(const QString& userId);
  Q_INVOKABLE void reloadContacts();

  QCoro::Task<void> reload();
  QCoro::Task<void> search(QString text);
  QCoro::Task<void> changeContact(QString userId, bool remove);

 signals:
  void queryChanged();
  void changed();

 private:
  ContactsScreenParts m_parts;
  QString m_query;
  bool m_loading = true;
  bool m_searching = false;
  SearchDebounce m_debounce;
  quint64 m_searchRun = 0;
  quint64 m_reloadRun = 0;
  UserListModel m_contacts;
  UserListModel m_matched;
  UserListModel m_others;
  QMetaObject::Connection m_subscription;
  backend::LifetimeToken m_lifetime{"ContactsController"};
};

}  // namespace diz::contacts
