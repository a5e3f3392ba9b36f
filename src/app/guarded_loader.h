#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

class QQmlComponent;

namespace diz::app {

// Loads one screen part like a Loader. When the part cannot be loaded or built, it asks the
// error hooks and shows the inline error box (the first three failures of a frame) or the plain
// error display instead, so the rest of the screen stays usable.
class GuardedLoader : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY itemChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY itemChanged)

 public:
  explicit GuardedLoader(QQuickItem* parent = nullptr);
  ~GuardedLoader() override;

  QUrl source() const { return m_source; }
  void setSource(const QUrl& source);
  // The loaded part, or the error view that stands in for it.
  QQuickItem* item() const { return m_item; }
  bool failed() const { return m_failed; }
  QString errorText() const { return m_errorText; }

 signals:
  void sourceChanged();
  void itemChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void load();
  void finishLoad();
  void showFailure(const QString& text);
  void place(QQuickItem* item, bool failed, const QString& errorText);
  QQuickItem* createErrorView(const char* typeName, const QString& text);
  void clear();
  void layoutItem();

  QUrl m_source;
  QQmlComponent* m_component = nullptr;
  QPointer<QQuickItem> m_item;
  bool m_failed = false;
  QString m_errorText;
};

}  // namespace diz::app
