#pragma once

// An immutable JSON value that copies share: a message window is copied whole on every change,
// and copying each content would cost more than the rest of the message together.

#include "backend/base/json.h"

#include <memory>
#include <utility>

namespace diz::backend {

class SharedJson {
 public:
  // An empty object.
  SharedJson() : m_value(empty()) {}
  SharedJson(Json value)
      : m_value(std::make_shared<const Json>(std::move(value))) {}  // NOLINT(google-explicit-constructor)

  const Json& operator*() const { return *m_value; }
  const Json* operator->() const { return m_value.get(); }
  const Json& value() const { return *m_value; }

  bool operator==(const SharedJson& other) const { return m_value == other.m_value || *m_value == *other.m_value; }

 private:
  static const std::shared_ptr<const Json>& empty() {
    static const auto* const value = new std::shared_ptr<const Json>(std::make_shared<const Json>(Json::object()));
    return *value;
  }

  std::shared_ptr<const Json> m_value;
};

}  // namespace diz::backend
