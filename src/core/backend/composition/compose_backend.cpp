/*
 * Builds the new graph completely before installing it, so the earlier backend stays reachable in
 * the meantime.
 */
#include "backend/composition/compose_backend.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"

namespace diz::backend {

AccountGraph& composeBackend(QString homeServer, BackendSlots startSlots, DeviceStores stores) {
  AccountGraph::Options options;
  options.homeServer = std::move(homeServer);
  options.startSlots = std::move(startSlots);
  options.stores = std::move(stores);
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  // Taken before the move below leaves `graph` null; the object itself stays where it is.
  AccountGraph& installed = *graph;
  DizBackend::install(std::make_unique<DizBackend>(std::move(graph)));
  return installed;
}

}  // namespace diz::backend
