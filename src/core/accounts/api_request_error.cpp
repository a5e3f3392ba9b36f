/*
 * Turns an HTTP response with any status but 200, other 2xx codes included, into a thrown
 * ApiRequestError built from the JSON body.
 */
#include "accounts/api_request_error.h"

#include "backend/base/json.h"
#include "shared/http_client.h"

namespace diz::accounts {

ApiRequestError::ApiRequestError(int status, QString errcode, QString message)
    : DizError(std::move(message)), m_status(status), m_errcode(std::move(errcode)) {}

void throwIfRequestFailed(const shared::HttpResponse& response) {
  if (response.status == 200) return;
  QString errcode;
  QString message = QString::fromUtf8("HTTP %1").arg(response.status);
  // The last argument turns parse exceptions off: broken JSON gives a value that is no object, and
  // the defaults stand.
  const Json body =
      Json::parse(response.body.constData(), response.body.constData() + response.body.size(), nullptr, false);
  if (body.is_object()) {
    // Each field counts alone and only as a string: status 403 with just an errcode keeps the
    // message "HTTP 403".
    if (const auto it = body.find("errcode"); it != body.end() && it->is_string())
      errcode = QString::fromStdString(it->get<std::string>());
    if (const auto it = body.find("error"); it != body.end() && it->is_string())
      message = QString::fromStdString(it->get<std::string>());
  }
  throw ApiRequestError(response.status, errcode, message);
}

}  // namespace diz::accounts
