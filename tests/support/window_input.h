// What a user does to a screen, done through its window: a click at an item's centre as the
// window delivers it, keys to the window. A click fails when the item a press at that point
// reaches is not the one meant (a view above it, a disabled or hidden button, a point outside the
// window), so a test cannot press what a user could not.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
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
  // A handler makes its plain item accept every button; such an item takes a press only through
  // its handlers.
  const bool plainWithHandlers =
      qstrcmp(item->metaObject()->className(), "QQuickItem") == 0 &&
      std::any_of(item->children().cbegin(), item->children().cend(),
                  [](const QObject* child) { return inheritsClass(child, "QQuickPointerHandler"); });
  if (!plainWithHandlers && (item->acceptedMouseButtons() & button)) return true;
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

// What around the item is still moving in: a page view in its transition, or a popup (a dialog,
// a sheet, a menu) that has not fully opened yet. Either lets no press through until it stands,
// as a user sees the page or the dialog settle first.
inline const QQuickItem* movingAround(const QQuickItem* item) {
  for (const QQuickItem* around = item; around; around = around->parentItem()) {
    if (inheritsClass(around, "QQuickStackView") && around->property("busy").toBool()) return around;
    if (inheritsClass(around, "QQuickPopupItem") && around->parent()) {
      const QVariant opened = around->parent()->property("opened");
      if (opened.isValid() && !opened.toBool()) return around;
    }
  }
  return nullptr;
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

// The item's centre in the window's scene once the item stands still, shows and takes presses
// there, and nothing around it is still moving in (a page view in its transition, a popup not yet
// open, which let no press through); a failure that names what a press would reach instead.
inline ::testing::AssertionResult pointToPress(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button,
                                               int timeoutMs, QPointF& centre) {
  if (!window) return ::testing::AssertionFailure() << "no window to click in";
  if (!item) return ::testing::AssertionFailure() << "no item to click";
  QPointF last(-1e9, -1e9);
  QQuickItem* hit = nullptr;
  const QQuickItem* moving = nullptr;
  const QRectF windowArea(0, 0, window->width(), window->height());
  // Still: at the same place over a few frames' time, so an item that a list, a scroll or a
  // layout moves frame by frame is not taken for still between two of its frames.
  constexpr qint64 kStillForMs = 60;
  QElapsedTimer since;
  since.start();
  const bool ready = QTest::qWaitFor(
      [&] {
        if (item->window() != window || !item->isVisible() || !item->isEnabled()) return false;
        moving = window_input_detail::movingAround(item);
        if (moving) return false;
        centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (centre != last) since.restart();
        const bool still = centre == last && since.elapsed() >= kStillForMs;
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
                                         << window_input_detail::nameOf(hit).toStdString()
                                         << (moving ? " (what it lies on is still moving in)" : "");
  }
  return ::testing::AssertionSuccess();
}

// A click with the button at the item's centre, through the window, once a press there reaches
// the item (see pointToPress).
inline ::testing::AssertionResult clickThrough(QQuickWindow* window, QQuickItem* item,
                                               Qt::MouseButton button = Qt::LeftButton, int timeoutMs = 5000) {
  QPointF centre;
  ::testing::AssertionResult ready = pointToPress(window, item, button, timeoutMs, centre);
  if (!ready) return ready;
  QTest::mouseClick(window, button, Qt::NoModifier, centre.toPoint());
  return ::testing::AssertionSuccess();
}

// A long press at the item's centre, through the window: the button held until `done` answers
// yes (what the hold opens has come), then let go.
template <typename Done>
::testing::AssertionResult holdThrough(QQuickWindow* window, QQuickItem* item, Done done, int timeoutMs = 5000) {
  QPointF centre;
  ::testing::AssertionResult ready = pointToPress(window, item, Qt::LeftButton, timeoutMs, centre);
  if (!ready) return ready;
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  const bool came = QTest::qWaitFor(done, timeoutMs);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  if (!came) {
    return ::testing::AssertionFailure() << "a long press on " << window_input_detail::nameOf(item).toStdString()
                                         << " opened nothing";
  }
  return ::testing::AssertionSuccess();
}

// A key pressed and released in the window: it goes where the window's focus is.
inline void pressKey(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window, key, modifiers);
}

// The text typed key by key into what has the window's focus: an ASCII character as its key, any
// other one (an umlaut, a quotation mark) as the text of a key, as a keyboard layout sends it.
inline void typeKeys(QQuickWindow* window, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(window, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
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
  typeKeys(window, text);
  return ::testing::AssertionSuccess();
}

}  // namespace diz::testing
