// An intrusive strong reference to a RefCounted object.
#pragma once

#include <type_traits>
#include <utility>

namespace diz::native {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}

  // Takes over a reference the caller already owns (a new object, or one the client added).
  static Ref adopt(T* object) noexcept {
    Ref r;
    r.m_ptr = object;
    return r;
  }
  // Adds a reference of its own.
  static Ref retain(T* object) noexcept {
    if (object) object->incrementStrong();
    return adopt(object);
  }

  Ref(const Ref& other) noexcept : m_ptr(other.m_ptr) {
    if (m_ptr) m_ptr->incrementStrong();
  }
  Ref(Ref&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : m_ptr(other.get()) {
    if (m_ptr) m_ptr->incrementStrong();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
  noexcept : m_ptr(other.release()) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(m_ptr, other.m_ptr);
    return *this;
  }

  T* get() const noexcept { return m_ptr; }
  T* operator->() const noexcept { return m_ptr; }
  T& operator*() const noexcept { return *m_ptr; }
  explicit operator bool() const noexcept { return m_ptr != nullptr; }
  bool operator==(const Ref& other) const noexcept { return m_ptr == other.m_ptr; }

  // Gives the reference away; the caller now owns it.
  [[nodiscard]] T* release() noexcept { return std::exchange(m_ptr, nullptr); }
  void reset() noexcept {
    if (T* p = std::exchange(m_ptr, nullptr)) p->decrementStrong();
  }

 private:
  T* m_ptr = nullptr;
};

template <class T, class... A>
Ref<T> makeRef(A&&... args) {
  return Ref<T>::adopt(new T(std::forward<A>(args)...));
}

}  // namespace diz::native
