// What a user does to a screen, done through its window: a click at an item's centre as the
// window delivers it, keys to the window. A click fails when the item a press at that point
// reaches is not the one meant (a view above it, a disabled or hidden button, a point outside the
// window), so a test cannot press what a user could not.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace diz::testing {

namespace window_input_detail {

inline bool inheritsClass(const QObject* object, const char* className) {
  for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
    if (qstrcmp(meta->className(), className) == 0) return true;
  }
  return false;
}

// Whether a press of the button stops at the item: the item takes that button, or one of its
// pointer handlers that react to a press (taps; not hover, wheel, drags or points, which let the
// press go on) does.
inline bool takesPress(const QQuickItem* item, Qt::MouseButton button) {
  if (item->acceptedMouseButtons() & button) return true;
  for (const QObject* child : item->children()) {
    if (!inheritsClass(child, "QQuickPointerHandler")) continue;
    if (inheritsClass(child, "QQuickHoverHandler") || inheritsClass(child, "QQuickWheelHandler") ||
        inheritsClass(child, "QQuickDragHandler") || inheritsClass(child, "QQuickPointHandler")) {
      continue;
    }
    if (!child->property("enabled").toBool()) continue;
    const QVariant buttons = child->property("acceptedButtons");
    if (!buttons.isValid() || (buttons.toInt() & button)) return true;
  }
  return false;
}

// The popups' layer above the content: it takes a press itself only while a modal popup dims
// the screen (its dimmer is one of its children that is no popup).
inline bool overlayBlocks(const QQuickItem* overlay) {
  const QList<QQuickItem*> children = overlay->childItems();
  return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* child) {
    return child->isVisible() && !inheritsClass(child, "QQuickPopupItem");
  });
}

inline QQuickItem* topmostTaking(QQuickItem* item, const QPointF& scenePoint, Qt::MouseButton button) {
  if (!item->isVisible() || !item->isEnabled()) return nullptr;
  const QPointF local = item->mapFromScene(scenePoint);
  if (item->clip() && !item->contains(local)) return nullptr;
  QList<QQuickItem*> children = item->childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    if (QQuickItem* found = topmostTaking(*it, scenePoint, button)) return found;
  }
  if (!item->contains(local)) return nullptr;
  if (inheritsClass(item, "QQuickOverlay")) return overlayBlocks(item) ? item : nullptr;
  return takesPress(item, button) ? item : nullptr;
}

inline QString nameOf(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  const QString name = item->objectName();
  return QString::fromLatin1(item->metaObject()->className()) +
         (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

}  // namespace window_input_detail

// The item a press of the button at the point of the window's scene reaches first, or null.
inline QQuickItem* itemTakingPress(QQuickWindow* window, const QPointF& scenePoint,
                                   Qt::MouseButton button = Qt::LeftButton) {
  QQuickItem* root = window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem();
  return window_input_detail::topmostTaking(root, scenePoint, button);
}

// Whether a press that reaches `hit` is one on `meant`: the item itself or a part of it, or, for
// an item that takes no press (a label on a card), the nearest one around it that does.
inline bool pressReaches(const QQuickItem* meant, const QQuickItem* hit, Qt::MouseButton button) {
  if (!hit) return false;
  if (hit == meant || meant->isAncestorOf(hit)) return true;
  if (window_input_detail::takesPress(meant, button)) return false;
  for (const QQuickItem* around = meant->parentItem(); around; around = around->parentItem()) {
    if (window_input_detail::takesPress(around, button)) return around == hit;
  }
  return false;
}

// A click with the button at the item's centre, through the window, once the item stands still,
// shows and takes presses there; a failure that names what the press would reach instead.
inline ::testing::AssertionResult clickThrough(QQuickWindow* window, QQuickItem* item,
                                               Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 5000) {
  if (!window) return ::testing::AssertionFailure() << "no window to click in";
  if (!item) return ::testing::AssertionFailure() << "no item to click";
  QPointF centre;
  QPointF last(-1e9, -1e9);
  QQuickItem* hit = nullptr;
  const QRectF windowArea(0, 0, window->width(), window->height());
  const bool ready = QTest::qWaitFor(
      [&] {
        if (item->window() != window || !item->isVisible() || !item->isEnabled()) return false;
        centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const bool still = centre == last;
        last = centre;
        hit = itemTakingPress(window, centre, button);
        return still && windowArea.contains(centre) && pressReaches(item, hit, button);
      },
      timeoutMs);
  if (!ready) {
    return ::testing::AssertionFailure() << "a click on " << window_input_detail::nameOf(item).toStdString()
                                         << (item->isVisible() ? "" : " (hidden)")
                                         << (item->isEnabled() ? "" : " (disabled)") << " at (" << centre.x() << ", "
                                         << centre.y() << ") would reach "
                                         << window_input_detail::nameOf(hit).toStdString();
  }
  QTest::mouseClick(window, button, Qt::NoModifier, centre.toPoint());
  return ::testing::AssertionSuccess();
}

// A key pressed and released in the window: it goes where the window's focus is.
inline void pressKey(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window, key, modifiers);
}

// The field clicked, its text selected and replaced by the text typed key by key.
inline ::testing::AssertionResult typeThrough(QQuickWindow* window, QQuickItem* field, const QString& text) {
  ::testing::AssertionResult clicked = clickThrough(window, field);
  if (!clicked) return clicked;
  if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000)) {
    return ::testing::AssertionFailure() << window_input_detail::nameOf(field).toStdString()
                                         << " did not take the focus on a click";
  }
  QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
  // Key by key, as Latin-1 characters (what a test types).
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
  return ::testing::AssertionSuccess();
}

}  // namespace diz::testing
