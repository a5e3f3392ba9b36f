#pragma once

#include "diz_error.h"

#include <QString>

namespace diz::shared {
struct HttpResponse;
}

namespace diz::accounts {

// The app server refused a request: its status, its "errcode" and its "error" text, which is
// also the message the user is shown.
class ApiRequestError : public DizError {
 public:
  ApiRequestError(int status, QString errcode, QString message);
  int status() const { return m_status; }
  QString errcode() const { return m_errcode; }

 private:
  int m_status;
  QString m_errcode;
};

// Status 200 passes; any other raises ApiRequestError with what the body says (a body that is
// no JSON object gives an empty errcode and "HTTP <status>").
void throwIfRequestFailed(const shared::HttpResponse& response);

}  // namespace diz::accounts
