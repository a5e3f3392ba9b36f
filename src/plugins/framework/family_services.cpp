/*
 * Tracks the services the families keep in an account graph, so they can be released together and
 * their running work named. The list itself is kept in that same graph, which is how of and find
 * reach the account's one instance.
 */
#include "plugins/framework/family_services.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace diz::plugins {

FamilyServices& FamilyServices::of(backend::AccountGraph& graph) {
  if (FamilyServices* existing = find(graph)) return *existing;
  return graph.keep(std::make_shared<FamilyServices>());
}

FamilyServices* FamilyServices::find(backend::AccountGraph& graph) { return graph.kept<FamilyServices>(); }

QString FamilyServices::readableTypeName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                             &std::free);
  return QString::fromLatin1(status == 0 && readable ? readable.get() : mangled);
}

void FamilyServices::countWork(const QString& name, std::shared_ptr<const backend::WorkCount> count) {
  if (!count) return;
  for (const Work& known : m_work) {
    // Services made in the same anchor scope share one count, which keeps the name it was first
    // listed under.
    if (known.count == count) return;
  }
  m_work.append({name, std::move(count)});
}

QStringList FamilyServices::namesAtWork() const {
  QStringList names;
  for (const Work& work : m_work) {
    if (work.count->underWay() > 0 && !names.contains(work.name)) names.append(work.name);
  }
  return names;
}

void FamilyServices::releaseAll(backend::AccountGraph& graph) {
  // Taken first: a service's destructor that asks for the list finds it empty.
  const QList<std::function<void(backend::AccountGraph&)>> releases = std::exchange(m_releases, {});
  m_held.clear();
  // Newest first: with A kept before B, B is released while A is still in the graph.
  for (auto it = releases.crbegin(); it != releases.crend(); ++it) (*it)(graph);
}

}  // namespace diz::plugins
