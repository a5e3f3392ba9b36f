#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class QMimeData;

namespace diz::elements {

// The file URIs of a "text/uri-list" text, in order (comment lines and other schemes left out).
QStringList fileUrisOf(const QString& uriList);
// The dropped files that exist on disk as files (no folders, nothing gone meanwhile).
QStringList droppedFiles(const QMimeData& data);
QStringList droppedFiles(const QString& uriList);

// The decisions of a drop zone: whether a drag carries files, and the dropped files handed to
// the screen one after the other. A screen sets onFile in C++; without it each file is only
// announced by fileDropped.
class FileDropHandler : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

 public:
  using OnFile = std::function<QCoro::Task<void>(QString path)>;

  explicit FileDropHandler(QObject* parent = nullptr);

  bool dragging() const { return m_dragging; }
  void setOnFile(OnFile onFile) { m_onFile = std::move(onFile); }

  // A drag over the zone with its "text/uri-list" text: true (accepted) when it carries a file.
  Q_INVOKABLE bool enter(const QString& uriList);
  Q_INVOKABLE void leave();
  // The drop: each existing file to onFile, the next only after the one before finished; a
  // failure of onFile ends the drop there.
  Q_INVOKABLE void drop(const QString& uriList);
  QCoro::Task<void> handleDrop(QString uriList);

 signals:
  void draggingChanged();
  void fileDropped(const QString& path);

 private:
  void setDragging(bool dragging);

  OnFile m_onFile;
  bool m_dragging = false;
  backend::LifetimeToken m_lifetime{"FileDropHandler"};
};

}  // namespace diz::elements
