// What a test hands to a card's attachment picker: a text file and a small picture, written into
// a temporary folder the test owns.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace diz::kanban::picked_files {

// The bytes written to `path`; false when the file could not be written.
inline bool writePickedFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A picture of 32 × 24 pixels in one colour saved as `path` (its type from the name).
inline bool writePickedPicture(const QString& path) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image.save(path);
}

}  // namespace diz::kanban::picked_files
