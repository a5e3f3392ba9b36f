#pragma once

#include <QString>

namespace diz::backend {

// A typed code or key without white space and "-", in upper case: the form codes are compared in.
QString normalizedCodeText(const QString& text);

}  // namespace diz::backend
