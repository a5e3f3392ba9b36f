#pragma once

#include <QObject>
#include <QString>

namespace diz::bridge {

// The process-wide text of the last native call, shown by the debug protocol. The native call
// runner and the session take-over overwrite it.
class NativeStatusLine : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text NOTIFY changed)

 public:
  static NativeStatusLine& instance();

  QString text() const { return m_text; }
  void setText(const QString& text);

 signals:
  void changed();

 private:
  NativeStatusLine() = default;
  QString m_text = QStringLiteral("noch nichts versucht");
};

}  // namespace diz::bridge
