#pragma once

#include "backend/base/json_fwd.h"
#include "base/diz_error.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::timetracking {

// The time service refused a call: its "fehler" text, or a status message when it gave none.
class TimeServiceError : public DizError {
 public:
  TimeServiceError(int status, QString message) : DizError(std::move(message)), m_status(status) {}
  int status() const { return m_status; }

 private:
  int m_status;
};

// The time service on the account's home server: a POST of JSON to "/zeit/" + path with the
// account's bearer token. Only this account's home server is asked.
class TimeServiceClient {
 public:
  // Sends one request (the path below "/zeit/", the JSON body) and answers the response.
  using Sender = std::function<QCoro::Task<shared::HttpResponse>(QString path, QByteArray body)>;

  explicit TimeServiceClient(Sender sender) : m_sender(std::move(sender)) {}
  // The signed-in account's home server and token.
  static TimeServiceClient forAccount(backend::AccountGraph& graph);

  // Status 200: the answer's JSON (null when empty). Else a fallback "zeit:" + path in the debug
  // log with status and text, then TimeServiceError.
  QCoro::Task<Json> post(QString path, Json body) const;

 private:
  Sender m_sender;
};

}  // namespace diz::timetracking
