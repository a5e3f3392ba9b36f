#pragma once

// The app's one way to hand a text on: there is no share sheet of the platform here, so the
// share panel shows the text with a copy button; copying puts it on the clipboard and shows the
// caller's snack bar text.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::elements {

class ShareController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit ShareController(QObject* parent = nullptr);

  QString text() const { return m_text; }
  QVariantMap texts() const;

  // What the panel shows next.
  Q_INVOKABLE void offer(const QString& text);
  // The text onto the clipboard and `copiedText` in the snack bar (none when empty).
  Q_INVOKABLE void copy(const QString& text, const QString& copiedText);

 signals:
  void changed();
  void copied(const QString& text);

 private:
  QString m_text;
};

}  // namespace diz::elements
