#include "backend/base/error_text.h"

#include "base/diz_error.h"

namespace diz::backend {

QString errorText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const DizError*>(&error)) return own->message();
  return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return errorText(e);
  } catch (...) {
    return QStringLiteral("unbekannter Fehler");
  }
}

}  // namespace diz::backend
