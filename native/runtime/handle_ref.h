// A handle of one kind (DizSession, DizSpiegel) as the native side sees it: a strong reference
// to whatever object the library put behind it. The wire carries no type, so a handler asks for
// the object it expects with as<T>().
#pragma once

#include "runtime/native_error.h"
#include "runtime/ref.h"
#include "runtime/ref_counted.h"

#include <string>

namespace diz::native {

template <class Tag>
class HandleRef {
 public:
  HandleRef() = default;
  template <class T>
  requires std::is_convertible_v<T*, RefCounted*> HandleRef(Ref<T> ref) : m_ref(std::move(ref)) {}

  RefCounted* get() const { return m_ref.get(); }
  const Ref<RefCounted>& ref() const { return m_ref; }
  explicit operator bool() const { return static_cast<bool>(m_ref); }
  bool operator==(const HandleRef& other) const = default;

  // The object behind the handle; NativeError when the handle is empty or of another kind.
  template <class T>
  T& as() const {
    if (!m_ref) throw NativeError(std::string(Tag::name) + ": leerer Handle");
    T* object = dynamic_cast<T*>(m_ref.get());
    if (!object) throw NativeError(std::string(Tag::name) + ": Handle auf ein fremdes Objekt");
    return *object;
  }

 private:
  Ref<RefCounted> m_ref;
};

}  // namespace diz::native
