/*
 * Calls a reporting slot only when it is filled, because calling an empty std::function throws
 * std::bad_function_call; an unfilled slot drops the report.
 */
#include "backend/composition/backend_slots.h"

namespace diz::backend {

void BackendSlots::reportVaultContradiction(const QString& ringId, const QString& eventType, int count) const {
  if (vaultContradictionReporter) vaultContradictionReporter(ringId, eventType, count);
}

void BackendSlots::reportRefusedWrite(const QString& itemKey, const QString& error) const {
  if (refusedWriteReport) refusedWriteReport(itemKey, error);
}

}  // namespace diz::backend
