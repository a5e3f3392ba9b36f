// The lists family's screens offscreen: a screen in a window of a phone's width with the app's
// look, found by name once shown, tapped, its visible texts read, and a popup waited for until
// it stands fully open.
#pragma once

#include "qml_fixture.h"

#include <QByteArray>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace diz::plugins::lists {

class ListScreensQml : protected diz::testing::QmlScreens {
 protected:
  // The screen's element in a new case's window; its item named `name`.
  QQuickItem* show(const char* element, const char* name) { return showAt(element, name, look(), {}); }
  // The same with the window's property `room` (host.room) set to the room.
  QQuickItem* show(const char* element, const char* name, const QString& room) {
    return showAt(element, name, look() + "\nproperty string room", {{QStringLiteral("room"), room}});
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromUtf8(name)); }
  QQuickItem* shown(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = item(name);
      return found && found->isVisible();
    })) << name;
    return found;
  }
  static void tap(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    QMetaObject::invokeMethod(item, "clicked");
  }
  QStringList visibleTexts(const char* name) const {
    QStringList texts;
    for (QQuickItem* found : findItems(m_window->contentItem(), QString::fromUtf8(name))) {
      if (found->isVisible()) texts << textOf(found);
    }
    return texts;
  }
  // The popup named is fully open, for a picture as a user sees it.
  void opened(const char* popupName) {
    QObject* popup = m_window->findChild<QObject*>(QString::fromUtf8(popupName));
    ASSERT_NE(popup, nullptr) << popupName;
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) << popupName;
  }

 private:
  static QByteArray look() {
    return "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
           "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\n"
           "Material.accent: Theme.primary";
  }
  QQuickItem* showAt(const char* element, const char* name, const QByteArray& properties, const QVariantMap& initial) {
    nextCase();
    QQuickItem* screen = showElement("import QtQuick.Controls.Material\nimport Vynora.Lists\nimport Vynora.Shared",
                                     element, name, properties, initial);
    if (m_window) m_window->resize(480, 800);
    return screen;
  }
};

}  // namespace diz::plugins::lists
