#include "plugins/framework/family_services.h"

#include <utility>

namespace diz::plugins {

FamilyServices& FamilyServices::of(backend::AccountGraph& graph) {
  if (FamilyServices* existing = find(graph)) return *existing;
  return graph.keep(std::make_shared<FamilyServices>());
}

FamilyServices* FamilyServices::find(backend::AccountGraph& graph) { return graph.kept<FamilyServices>(); }

void FamilyServices::releaseAll(backend::AccountGraph& graph) {
  // Taken first: a service's destructor that asks for the list finds it empty.
  const QList<std::function<void(backend::AccountGraph&)>> releases = std::exchange(m_releases, {});
  m_held.clear();
  for (auto it = releases.crbegin(); it != releases.crend(); ++it) (*it)(graph);
}

}  // namespace diz::plugins
