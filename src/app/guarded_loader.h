#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

class QQmlComponent;

namespace diz::app {

// Loads one screen part like a Loader. When the part cannot be loaded or built, it asks the
// error hooks and shows the inline error box (the first three failures of a frame) or the plain
// error display instead, so the rest of the screen stays usable.
class GuardedLoader : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  // Set on the part when it is made.
  Q_PROPERTY(QVariantMap initialProperties READ initialProperties WRITE setInitialProperties NOTIFY sourceChanged)
  // Why the part cannot be built before it is loaded; shown like a failed build.
  Q_PROPERTY(QString buildError READ buildError WRITE setBuildError NOTIFY sourceChanged)
  Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY itemChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY itemChanged)

 public:
  explicit GuardedLoader(QQuickItem* parent = nullptr);
  ~GuardedLoader() override;

  QUrl source() const { return m_source; }
  void setSource(const QUrl& source);
  QVariantMap initialProperties() const { return m_initialProperties; }
  void setInitialProperties(const QVariantMap& properties);
  QString buildError() const { return m_buildError; }
  void setBuildError(const QString& error);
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
  QVariantMap m_initialProperties;
  QString m_buildError;
  QQmlComponent* m_component = nullptr;
  QPointer<QQuickItem> m_item;
  bool m_failed = false;
  QString m_errorText;
};

}  // namespace diz::app
