#pragma once

// Pictures of screens for the documentation: a UI test calls saveShot() where a screen stands
// as a user sees it. Nothing happens unless VYNORA_SHOTS_DIR names a folder; tools/shots sets
// it and runs the UI tests in a virtual X display.

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

inline void saveShot(QQuickWindow* window, const QString& name) {
  const QString dir = qEnvironmentVariable("VYNORA_SHOTS_DIR");
  if (dir.isEmpty() || window == nullptr) return;
  QDir().mkpath(dir);
  // One frame drawn with the screen in place before the picture is taken.
  QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
  window->requestUpdate();
  EXPECT_TRUE(drawn.wait()) << name.toStdString();
  EXPECT_TRUE(window->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}
