/*
 * Passes a screen's navigation requests on as signals and moves nothing itself. attach ties an
 * instance to an engine; create hands that one to QML, and of finds it from an object the engine
 * built. The depth travels the other way, from the answering side through setDepth, and decides
 * whether back may ask at all. The address helpers build percent-encoded paths.
 */
#include "ui/navigation.h"

#include "shared/engine_objects.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

namespace diz::ui {

namespace {

// RFC 3986 lets a path segment hold the sub-delimiters, ":" and "@" unencoded.
const QByteArray kAddressSegmentSafe = QByteArrayLiteral("!$&'()*+,;=:@");

}  // namespace

Navigation::Navigation(QObject* parent) : QObject(parent) {}

void Navigation::attach(QQmlEngine& engine, Navigation* navigation) { shared::provideToEngine(engine, *navigation); }

Navigation* Navigation::create(QQmlEngine* engine, QJSEngine* /*script*/) {
  Navigation* attached = shared::providedTo<Navigation>(engine);
  if (!attached) {
    qWarning() << "No navigation is attached to this engine; its requests go nowhere";
    return new Navigation(nullptr);
  }
  // Without this the QML engine could take the object for its own and delete it, although C++ owns
  // it.
  QJSEngine::setObjectOwnership(attached, QJSEngine::CppOwnership);
  return attached;
}

Navigation* Navigation::of(const QObject* object) {
  return object ? shared::providedTo<Navigation>(qmlEngine(object)) : nullptr;
}

void Navigation::go(const QString& target, const QVariant& extra) { emit goRequested(target, extra); }

void Navigation::push(const QString& target, const QVariant& extra) { emit pushRequested(target, extra); }

void Navigation::pushPage(const QUrl& source, const QVariantMap& properties) {
  emit pushPageRequested(source, properties);
}

void Navigation::replace(const QString& target, const QVariant& extra) { emit replaceRequested(target, extra); }

bool Navigation::back() {
  // A depth of 0, before any report, refuses as well as 1. The depth is not lowered here; it
  // changes only when setDepth is called.
  if (m_depth < 2) return false;
  emit backRequested();
  return true;
}

void Navigation::setDepth(int depth) {
  if (depth == m_depth) return;
  m_depth = depth;
  emit depthChanged();
}

// "/items/:id" with id "a/b" and the query q = "x y" gives "/items/a%2Fb?q=x%20y".
QString Navigation::address(const QString& pattern, const QVariantMap& parameters, const QVariantMap& query) {
  QString path;
  for (const QString& segment : encodedSegments(pattern)) {
    QString part = segment;
    if (segment.startsWith(QLatin1Char(':'))) {
      const QString value = parameters.value(segment.mid(1)).toString();
      // An empty value would leave an empty segment and so a different path, hence no address at
      // all.
      if (value.isEmpty()) return {};
      part = encodePathSegment(value);
    }
    path += QLatin1Char('/') + part;
  }
  if (path.isEmpty()) path = QStringLiteral("/");
  if (query.isEmpty()) return path;
  QUrlQuery items;
  for (auto it = query.cbegin(); it != query.cend(); ++it) {
    // QUrlQuery expects text that is already encoded; a raw "&" or "=" in a value would be read as
    // a separator.
    items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(it.key())),
                       QString::fromLatin1(QUrl::toPercentEncoding(it.value().toString())));
  }
  return path + QLatin1Char('?') + items.query(QUrl::FullyEncoded);
}

QStringList encodedSegments(const QString& encodedPath) {
  if (encodedPath.isEmpty() || encodedPath == QLatin1String("/")) return {};
  const QString body = encodedPath.startsWith(QLatin1Char('/')) ? encodedPath.mid(1) : encodedPath;
  // Empty parts are kept: "/a//b" gives "a", "" and "b", and "/a/" ends with "".
  return body.split(QLatin1Char('/'));
}

QString encodePathSegment(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, kAddressSegmentSafe));
}

}  // namespace diz::ui

#include "moc_navigation.cpp"  // NOLINT(bugprone-suspicious-include): moc output
