#pragma once

#include "backend/base/backend_models.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::people {

// The one change notice of the contact list, for every screen that shows contacts.
class ContactChanges : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  // The list was written (also when the write failed): read it again.
  void changed();
};

// The own contact list: "ids" of the global account data com.diz.contacts on the installed
// backend. Holds nothing itself; every call reads the account's cache or store.
class ContactService {
 public:
  static inline const QString kType = QStringLiteral("com.diz.contacts");
  // Runs after a contact was added, so an invitation from him may pass the invitation filter.
  using AfterAddFunction = std::function<void()>;

  // From the cache; empty when missing, malformed or without an installed backend.
  static QStringList contactIds();
  static bool isContact(const QString& userId);

  // The cached list, else fetched through the core. Fails with the backend's state error.
  static QCoro::Task<QStringList> loadContactIds();
  // Writes {"ids": ids}; the change notice fires afterwards, also when the write failed, whose
  // error is passed on.
  static QCoro::Task<void> writeContactIds(QStringList ids);
  // Appends the id unless it is there already (then nothing is written).
  static QCoro::Task<void> addContact(QString userId);
  // Drops every entry equal to the id; nothing is written when there is none.
  static QCoro::Task<void> removeContact(QString userId);

  // The contacts with their profiles, read one after another, in list order: the deleted ones
  // flagged, and the direct chat's picture where the profile has none (or cannot be read).
  static QCoro::Task<QList<backend::DizUser>> loadContacts();

  static ContactChanges& changes();
  // The invitation filter fills this while it runs and empties it when it stops.
  static void setAfterAdd(AfterAddFunction afterAdd);
};

}  // namespace diz::people
