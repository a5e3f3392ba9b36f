#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace diz {

// The one base of every failure the app raises: an exception that carries its text form.
// message() is what logs print and what userErrorText looks at.
class DizError : public std::exception {
 public:
  explicit DizError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

  QString message() const { return m_message; }
  const char* what() const noexcept override { return m_utf8.constData(); }

 private:
  QString m_message;
  QByteArray m_utf8;
};

// A call made in a state that does not allow it (bridge not started, started twice, backend
// not installed).
class StateError : public DizError {
 public:
  using DizError::DizError;
};

// A wrong argument, such as an entry point the loaded library does not export.
class ArgumentError : public DizError {
 public:
  using DizError::DizError;
};

}  // namespace diz
