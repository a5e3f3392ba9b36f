#pragma once

#include "backend/base/diz_message.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace diz::chatview {

// The type a picture's bytes really have, read from the bytes themselves; the message's own
// image type when the bytes tell none; "application/octet-stream" when neither does.
QString imageMimeType(const backend::DizMessage& message, const QByteArray& bytes);
// Writes the bytes into the folder (made when missing) under the name, or, when a file of that
// name is there, under "name (2).ext", "name (3).ext", ...; never over an existing file. The path
// written; none when nothing could be written.
std::optional<QString> saveImageInto(const QString& folder, const QString& name, const QByteArray& bytes);

}  // namespace diz::chatview
