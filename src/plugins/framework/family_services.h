#pragma once

// The plugin families' services of one signed-in account. Each is made on first use through
// keepFamilyService, kept by the account graph and listed here; endAccountPlugins releases every
// service on the list at sign-out, so no family writes a sign-out line of its own. The list also
// counts the member coroutines under way of each service (and of what was made with it), so the
// sign-out lets a running operation finish its writes first.

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>

namespace diz::plugins {

class FamilyServices {
 public:
  // One service the list made: its type's name and the service itself, held weakly.
  struct Held {
    QString type;
    std::weak_ptr<const void> service;
  };
  // The member coroutines under way of what was made in one anchor scope, under a name.
  struct Work {
    QString name;
    std::shared_ptr<const backend::WorkCount> count;
  };

  // The account's, made on first use.
  static FamilyServices& of(backend::AccountGraph& graph);
  static FamilyServices* find(backend::AccountGraph& graph);

  // Keeps the service in the graph (replacing one of the same type) and lists it once.
  template <class Service>
  Service& keep(backend::AccountGraph& graph, std::shared_ptr<Service> made) {
    const QString type = QString::fromLatin1(typeid(Service).name());
    const bool listed =
        std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held& held) { return held.type == type; });
    if (!listed) {
      m_held.append({type, made});
      m_releases.append([](backend::AccountGraph& account) { account.release<Service>(); });
    }
    // Made in the family's anchor scope (as every family service is), which still lives here.
    countWork(readableTypeName(typeid(Service).name()), backend::LifetimeAnchor::currentWork());
    return graph.keep(std::move(made));
  }

  qsizetype count() const { return m_held.size(); }
  const QList<Held>& held() const { return m_held; }
  // "diz::club::BulletinBoardService" for the compiler's name of the type (as it is when it
  // cannot be read).
  static QString readableTypeName(const char* mangled);
  // Counts the work of the objects made in an anchor scope (none: nothing), once per scope.
  void countWork(const QString& name, std::shared_ptr<const backend::WorkCount> count);
  // The names of the counts with member coroutines under way now, each once.
  QStringList namesAtWork() const;
  // Releases every listed service from the graph, the newest first, and forgets the list.
  void releaseAll(backend::AccountGraph& graph);

 private:
  QList<Held> m_held;
  QList<std::function<void(backend::AccountGraph&)>> m_releases;
  QList<Work> m_work;
};

template <class Service>
Service& keepFamilyService(backend::AccountGraph& graph, std::shared_ptr<Service> made) {
  return FamilyServices::of(graph).keep(graph, std::move(made));
}

}  // namespace diz::plugins
