#include "backend/session/backend_error_classifier.h"

#include "backend/base/error_text.h"
#include "backend/base/transport_error.h"

#include <QRegularExpression>

namespace diz::backend {

DizErrorKind BackendErrorClassifier::classify(const std::exception& error) const {
  static const QRegularExpression codeMarker(QStringLiteral("DIZ_ERRCODE=([A-Z0-9_]+)"));
  const QString text = errorText(error);
  const QRegularExpressionMatch match = codeMarker.match(text);
  if (!match.hasMatch()) {
    // The native core refuses content over the home servers' size bound before it is sent, in
    // its own words ("Inhalt ist zu groß (70000 Bytes, höchstens 65536)").
    if (text.contains(QStringLiteral(" ist zu groß (")) && text.contains(QStringLiteral(" Bytes, höchstens ")))
      return DizErrorKind::tooLarge;
    return dynamic_cast<const TransportError*>(&error) ? DizErrorKind::network : DizErrorKind::unknown;
  }
  const QString code = match.captured(1);
  // Servers refuse a banned user's join or invitation with M_BAD_STATE.
  if (code == QLatin1String("M_FORBIDDEN") || code == QLatin1String("M_BAD_STATE")) return DizErrorKind::forbidden;
  if (code == QLatin1String("M_LIMIT_EXCEEDED")) return DizErrorKind::rateLimited;
  if (code == QLatin1String("M_TOO_LARGE")) return DizErrorKind::tooLarge;
  if (code == QLatin1String("M_NOT_FOUND")) return DizErrorKind::notFound;
  return DizErrorKind::unknown;
}

DizErrorKind BackendErrorClassifier::classify(const std::exception_ptr& error) const {
  if (!error) return DizErrorKind::unknown;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return classify(e);
  } catch (...) {
    return DizErrorKind::unknown;
  }
}

}  // namespace diz::backend
