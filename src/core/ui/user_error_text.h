#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace diz::ui {

// The one text a screen shows for a failed operation, in the current language. Never fails.
QString userErrorText(const std::exception_ptr& error);

// The server's code after "DIZ_ERRCODE=" in the error's text (capital letters, digits, "_").
std::optional<QString> serverErrorCode(const QString& errorText);
std::optional<QString> serverErrorCode(const std::exception_ptr& error);

QString labelError();
QString noPermissionText();
QString tooManyRequestsText();
QString noConnectionText();
QString communityKeyMissingText();

}  // namespace diz::ui
