#pragma once

#include "base/diz_error.h"

namespace diz::accounts {

// The app server refused a request: any status but 200, with the answer's errcode ("M_UNKNOWN"
// when it names none) and message ("Request failed (<status>)" when it has none).
class ApiRequestError : public DizError {
 public:
  ApiRequestError(int status, QString errcode, QString message)
      : DizError(std::move(message)), m_status(status), m_errcode(std::move(errcode)) {}
  int status() const { return m_status; }
  QString errcode() const { return m_errcode; }

 private:
  int m_status;
  QString m_errcode;
};

}  // namespace diz::accounts
