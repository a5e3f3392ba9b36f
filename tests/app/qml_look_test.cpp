// The screens take their look from the Theme: no QML file under src/ writes a colour, a type
// size, a spacing, a margin, a padding or a corner radius of its own (0 is no look of its own),
// and none imports the Material controls past the app's style (whose own files name them with a
// qualifier).

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Finding {
  const char* what;
  QRegularExpression pattern;
};

QStringList qmlFiles() {
  QStringList files;
  QDirIterator it(QStringLiteral(VYNORA_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// What a line writes of its own look; comments are skipped.
QStringList findingsIn(const QString& line) {
  static const Finding findings[] = {
      {"a colour literal", QRegularExpression(QStringLiteral("\"#[0-9A-Fa-f]{3,8}\""))},
      {"a colour made in place",
       QRegularExpression(QStringLiteral("\\bQt\\.(rgba|rgb|hsla|hsva|darker|lighter|tint)\\("))},
      {"a named colour", QRegularExpression(QStringLiteral("\\bcolor\\s*:\\s*\"[a-z]+\""))},
      {"a type size", QRegularExpression(QStringLiteral("\\b(pixelSize|pointSize)\\s*:\\s*[0-9]"))},
      {"a spacing of its own",
       QRegularExpression(QStringLiteral("\\b(spacing|rowSpacing|columnSpacing|(left|right|top|bottom|horizontal|"
                                         "vertical)?[Pp]adding|(anchors\\.)?(left|right|top|bottom)?[Mm]argins?)"
                                         "\\s*:\\s*(?!0(?![.0-9]))[0-9]"))},
      {"a corner radius of its own", QRegularExpression(QStringLiteral("\\b[Rr]adius\\s*:\\s*(?!0(?![.0-9]))[0-9]"))},
  };
  QStringList found;
  const QString code = line.trimmed();
  if (code.startsWith(QLatin1String("//"))) return found;
  for (const Finding& finding : findings) {
    if (finding.pattern.match(code).hasMatch()) found << QString::fromLatin1(finding.what);
  }
  return found;
}

TEST(ScreenLook, NoQmlFileWritesItsOwnColourTypeSizeSpacingOrRadius) {
  const QStringList files = qmlFiles();
  ASSERT_FALSE(files.isEmpty());
  for (const QString& path : files) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QStringList found = findingsIn(lines.at(i));
      EXPECT_TRUE(found.isEmpty()) << path.toStdString() << ":" << (i + 1) << " has "
                                   << found.join(QStringLiteral(", ")).toStdString() << ": "
                                   << lines.at(i).trimmed().toStdString();
    }
  }
}

TEST(ScreenLook, TheCheckFindsWhatItLooksFor) {
  const struct {
    const char* line;
    const char* found;
  } cases[] = {
      {"color: \"#2B2B2B\"", "a colour literal"},
      {"color: Qt.rgba(1, 1, 1, 0.7)", "a colour made in place"},
      {"color: \"white\"", "a named colour"},
      {"font.pixelSize: 16", "a type size"},
      {"font.pointSize: 13", "a type size"},
      {"color: Theme.errorSurface", ""},
      {"font.pixelSize: Theme.textLarge", ""},
      {"// color: \"#FFFFFF\" in a comment", ""},
      {"spacing: 12", "a spacing of its own"},
      {"anchors.leftMargin: 8", "a spacing of its own"},
      {"leftPadding: 16", "a spacing of its own"},
      {"anchors.margins: 4", "a spacing of its own"},
      {"radius: 2", "a corner radius of its own"},
      {"spacing: 0", ""},
      {"spacing: Theme.spacingSmall", ""},
      {"radius: Theme.radiusSmall", ""},
      {"padding: 0", ""},
      {"spacing: 0.5", "a spacing of its own"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findingsIn(QString::fromLatin1(c.line)).join(QStringLiteral(", ")), QString::fromLatin1(c.found))
        << c.line;
  }
}

// A plain import of the Material module puts its controls above the app's style in that file;
// the style's module brings the Material attached type along.
bool importsMaterialPlainly(const QString& line) {
  static const QRegularExpression plain(QStringLiteral("^import\\s+QtQuick\\.Controls\\.Material\\s*(//.*)?$"));
  return plain.match(line.trimmed()).hasMatch();
}

TEST(ScreenLook, NoQmlFileImportsTheMaterialControlsPastTheAppsStyle) {
  for (const QString& path : qmlFiles()) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_FALSE(importsMaterialPlainly(lines.at(i)))
          << path.toStdString() << ":" << (i + 1) << " imports QtQuick.Controls.Material; import Vynora.Style instead";
    }
  }
  EXPECT_TRUE(importsMaterialPlainly(QStringLiteral("import QtQuick.Controls.Material")));
  EXPECT_FALSE(importsMaterialPlainly(QStringLiteral("import QtQuick.Controls.Material as M")));
  EXPECT_FALSE(importsMaterialPlainly(QStringLiteral("import QtQuick.Controls.Material.impl")));
}

}  // namespace
