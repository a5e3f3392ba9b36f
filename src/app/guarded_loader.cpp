/*
 * Builds a QML part from a URL and, if that fails, puts an error view in its place. The setters
 * and componentComplete() lead to load(), which clears the old part and reaches place() through
 * finishLoad() on success or through showFailure() on failure. A component that loads
 * asynchronously resumes at finishLoad() from its status signal. Because place() sets the item,
 * the failed flag and the error text before it emits itemChanged(), listeners see the three in
 * step.
 */
#include "app/guarded_loader.h"

#include "app/error_hooks.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace diz::app {

namespace {
QString errorsText(const QList<QQmlError>& errors) {
  QStringList lines;
  for (const QQmlError& error : errors) lines << error.toString();
  return lines.join(QLatin1Char('\n'));
}
}  // namespace

GuardedLoader::GuardedLoader(QQuickItem* parent) : QQuickItem(parent) {}

GuardedLoader::~GuardedLoader() { clear(); }

void GuardedLoader::setSource(const QUrl& source) {
  if (source == m_source) return;
  m_source = source;
  emit sourceChanged();
  // Before completion the other properties may still be arriving one by one; componentComplete()
  // then does a single load.
  if (isComponentComplete()) load();
}

void GuardedLoader::setInitialProperties(const QVariantMap& properties) {
  if (properties == m_initialProperties) return;
  m_initialProperties = properties;
  emit sourceChanged();
  if (isComponentComplete()) load();
}

void GuardedLoader::setBuildError(const QString& error) {
  if (error == m_buildError) return;
  m_buildError = error;
  emit sourceChanged();
  if (isComponentComplete()) load();
}

void GuardedLoader::componentComplete() {
  QQuickItem::componentComplete();
  load();
}

void GuardedLoader::clear() {
  if (m_component) {
    // Deferred, since load() may be running inside a signal from the very object being dropped.
    m_component->deleteLater();
    m_component = nullptr;
  }
  if (m_item) {
    m_item->setParentItem(nullptr);
    m_item->deleteLater();
  }
  m_item = nullptr;
}

void GuardedLoader::load() {
  clear();
  // A given build error wins over the source, so nothing is loaded while it is set.
  if (!m_buildError.isEmpty()) {
    showFailure(m_buildError);
    return;
  }
  if (m_source.isEmpty()) {
    place(nullptr, false, {});
    return;
  }
  QQmlContext* context = qmlContext(this);
  if (!context) {
    showFailure(QStringLiteral("GuardedLoader ohne QML-Kontext"));
    return;
  }
  m_component =
      new QQmlComponent(context->engine(), context->resolvedUrl(m_source), QQmlComponent::PreferSynchronous, this);
  if (m_component->isLoading()) {
    connect(m_component, &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
      if (status != QQmlComponent::Loading) finishLoad();
    });
    return;
  }
  finishLoad();
}

void GuardedLoader::finishLoad() {
  if (!m_component) return;
  if (m_component->isError()) {
    showFailure(errorsText(m_component->errors()));
    return;
  }
  QObject* object = m_component->createWithInitialProperties(m_initialProperties, qmlContext(this));
  auto* item = qobject_cast<QQuickItem*>(object);
  // There are two causes: creation failed, which leaves object null and the reasons in the
  // component, or the root object is not an Item and has to be deleted here.
  if (!item) {
    const QString text =
        object ? QStringLiteral("%1 ist kein Item").arg(m_source.toString()) : errorsText(m_component->errors());
    delete object;
    showFailure(text);
    return;
  }
  place(item, false, {});
}

void GuardedLoader::showFailure(const QString& text) {
  const bool inlineBox = ErrorHooks::instance().buildFailure(text);
  QQuickItem* view = inlineBox ? createErrorView("InlineErrorBox", text) : createErrorView("PlainErrorText", text);
  place(view, true, text);
}

QQuickItem* GuardedLoader::createErrorView(const char* typeName, const QString& text) {
  QQmlContext* context = qmlContext(this);
  if (!context) return nullptr;
  QQmlComponent component(context->engine());
  // The text travels as an initial property, not inside the QML source, so quotes or line breaks
  // in it cannot break the generated document.
  component.setData(QByteArrayLiteral("import Vynora.App\n") + typeName + QByteArrayLiteral(" {}\n"), QUrl());
  QObject* object = component.createWithInitialProperties({{QStringLiteral("errorText"), text}}, context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) delete object;
  return item;
}

void GuardedLoader::place(QQuickItem* item, bool failed, const QString& errorText) {
  m_item = item;
  m_failed = failed;
  m_errorText = errorText;
  if (item) {
    // Keeps the JavaScript garbage collector away from the item; setParent() ties its lifetime to
    // the loader, and setParentItem() puts it into the scene.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    layoutItem();
  }
  emit itemChanged();
}

void GuardedLoader::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  layoutItem();
}

void GuardedLoader::layoutItem() {
  if (!m_item) return;
  // Like a Loader: the part fills the loader when it has a size, else the loader takes the part's.
  if (width() > 0 && height() > 0) {
    m_item->setSize(size());
  } else {
    // If this gives the loader a size, geometryChange() calls layoutItem() again and the first
    // branch then sizes the part.
    setImplicitSize(m_item->implicitWidth(), m_item->implicitHeight());
  }
}

}  // namespace diz::app

#include "moc_guarded_loader.cpp"  // NOLINT(bugprone-suspicious-include): moc output
