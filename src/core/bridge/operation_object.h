#pragma once

#include "bridge/call_handler.h"
#include "bridge/loaded_library.h"
#include "bridge/native_handle.h"

#include <memory>

namespace diz::bridge {

// What every numbered operation needs of the started bridge: the call handler, the handle
// reference-count tables of this library, and the library itself.
class OperationObject {
 public:
  explicit OperationObject(std::shared_ptr<LoadedLibrary> library);
  OperationObject(const OperationObject&) = delete;
  OperationObject& operator=(const OperationObject&) = delete;

  CallHandler& handler() { return m_handler; }
  const HandleTables& handleTables() const { return m_tables; }
  LoadedLibrary& library() const { return *m_library; }

 private:
  std::shared_ptr<LoadedLibrary> m_library;
  HandleTables m_tables;
  CallHandler m_handler;
};

}  // namespace diz::bridge
