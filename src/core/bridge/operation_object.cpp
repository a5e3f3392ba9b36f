/*
 * Resolves both handle types' reference-count entry points up front, so a library lacking one
 * throws here, before the call handler is built.
 */
#include "bridge/operation_object.h"

namespace diz::bridge {

OperationObject::OperationObject(std::shared_ptr<LoadedLibrary> library)
    : m_library(std::move(library)),
      m_tables{
          {m_library->entry<DizRefCountFn>(DIZ_SYM_INC_SESSION), m_library->entry<DizRefCountFn>(DIZ_SYM_DEC_SESSION)},
          {m_library->entry<DizRefCountFn>(DIZ_SYM_INC_SPIEGEL), m_library->entry<DizRefCountFn>(DIZ_SYM_DEC_SPIEGEL)}},
      m_handler(m_library, &m_tables) {}

}  // namespace diz::bridge
