// The settings screens' rules without a screen: the theme lock, the unsent row, the version
// line's tap counter, the chat background's file name and copy, the colour sheets' sliders and
// preset chips, and the text size.

#include "backend/base/detached_task.h"
#include "backend/outbox/korb_eintrag.h"
#include "language_scope.h"
#include "run_task.h"
#include "settings/chat_background_controller.h"
#include "settings/font_scale_controller.h"
#include "settings/settings_rules.h"
#include "settings/settings_screen_hooks.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_sheet_controller.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace diz::settings {
namespace {

using testing::LanguageScope;
using testing::runTask;

// Hooks over a settings record the test holds; the setters change it as the app's do.
class HeldSettings {
 public:
  // The hooks capture this and are installed for the whole process, so one object is in force at a
  // time. Each test declares it before its controllers, which are therefore destroyed while the
  // hooks still work.
  HeldSettings() {
    SettingsScreenHooks hooks;
    // Hands out a copy made at the moment of the call, so a test may change record directly and
    // the next read sees it.
    hooks.settings = [this] { return record; };
    hooks.setAccentColor = [this](QColor colour) -> QCoro::Task<void> {
      // Each colour or text size write is logged as text in stored, in order, so a test can check
      // how often something was written as well as what.
      stored << colorToHexText(colour);
      record.accentColor = colour;
      co_return;
    };
    hooks.setBackgroundColor = [this](std::optional<QColor> colour) -> QCoro::Task<void> {
      stored << (colour ? colorToHexText(*colour) : QStringLiteral("none"));
      record.backgroundColor = colour;
      // The flag follows the value: a colour turns the custom background on and nullopt, logged as
      // "none", turns it off.
      record.useCustomBackground = colour.has_value();
      co_return;
    };
    hooks.setFontScale = [this](double scale) -> QCoro::Task<void> {
      stored << QString::number(scale);
      record.fontScale = scale;
      co_return;
    };
    hooks.setChatBackground = [this](std::optional<QString> path) -> QCoro::Task<void> {
      // Thrown before the record is touched, so a failed write leaves the former path in force.
      // This setter does not log to stored.
      if (failWrites) throw std::runtime_error("preferences not writable");
      record.chatBackgroundUrl = path;
      co_return;
    };
    hooks.documentsFolder = documents.path();
    SettingsScreenHooks::install(std::move(hooks));
  }
  // Replaces the hooks by empty ones, because the installed lambdas point into this object.
  ~HeldSettings() { SettingsScreenHooks::install({}); }

  QTemporaryDir documents;
  SettingsSnapshot record;
  QStringList stored;
  bool failWrites = false;
};

TEST(SettingsThemeLock, AChosenIdLocksTheRowsAndNamesTheThemeOrTheIdItself) {
  const LanguageScope german(ui::AppLanguage::german);
  ThemeStore store;
  registerBuiltinThemes(store);
  // The last row gives an id the store does not know: the lock stays and the id takes the place of
  // the name, in the notice too.
  const struct {
    std::optional<QString> chosen;
    bool locked;
    const char* name;
  } cases[] = {
      {std::nullopt, false, ""},
      {QStringLiteral("bundled_midnight_blue"), true, "Mitternachtsblau"},
      // A theme that is not (or no longer) registered keeps the rows locked under its id.
      {QStringLiteral("verein_gruen"), true, "verein_gruen"},
  };
  for (const auto& c : cases) {
    const ThemeLock lock = themeLockOf(c.chosen, &store);
    EXPECT_EQ(lock.locked, c.locked) << c.name;
    EXPECT_EQ(lock.themeName, QString::fromUtf8(c.name));
    if (c.locked) {
      EXPECT_EQ(lock.notice, QStringLiteral("Das Design „") + QString::fromUtf8(c.name) +
                                 QStringLiteral("\" bestimmt Farben und Hell/Dunkel. Unter „Design\" auf „Kein "
                                                "Design\" stellen, um selbst zu wählen."));
    } else {
      EXPECT_TRUE(lock.notice.isEmpty());
    }
  }
  // Nested inside the German scope, which is still alive; the inner one decides the language. The
  // theme's name is translated along with the sentence.
  const LanguageScope english(ui::AppLanguage::english);
  EXPECT_TRUE(
      themeLockOf(QStringLiteral("bundled_midnight_blue"), &store).notice.startsWith(u"The theme \"Midnight Blue\""));
}

// The presence of foreign or error is what marks an entry as troubled, so an empty object is
// enough for the first. All entries share one key, and two of them still count as 2: the row
// counts entries, not distinct items.
backend::KorbEintrag entry(bool foreign, bool error) {
  backend::KorbEintrag made;
  made.itemKey = QStringLiteral("!r:h|com.diz.todo|a");
  if (foreign) made.foreign = Json::object();
  if (error) made.error = QStringLiteral("M_FORBIDDEN");
  return made;
}

TEST(SettingsUnsentRow, CountsTheEntriesAndTellsATroubledOne) {
  const LanguageScope german(ui::AppLanguage::german);
  // One troubled entry is enough to change the subtitle of the whole row, even beside one that is
  // merely waiting. A refused entry gets the same subtitle as one changed by somebody else.
  const struct {
    QList<backend::KorbEintrag> entries;
    int count;
    bool troubled;
    const char* title;
    const char* subtitle;
  } cases[] = {
      {{}, 0, false, "", ""},
      {{entry(false, false)}, 1, false, "Nicht gespeichert (1)", "Wartet auf Verbindung"},
      {{entry(false, false), entry(true, false)},
       2,
       true,
       "Nicht gespeichert (2)",
       "Jemand anderes hat das inzwischen geändert"},
      {{entry(false, true)}, 1, true, "Nicht gespeichert (1)", "Jemand anderes hat das inzwischen geändert"},
  };
  for (const auto& c : cases) {
    const UnsentRow row = unsentRowOf(c.entries);
    EXPECT_EQ(row.count, c.count);
    EXPECT_EQ(row.troubled, c.troubled) << c.title;
    EXPECT_EQ(row.title, QString::fromUtf8(c.title));
    EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle));
  }
}

TEST(SettingsVersionTaps, SevenTapsEachWithinTwoSecondsOpenTheProtocol) {
  // Two seconds are still in time, 2001 ms are not. In the last row the third tap comes 2001 ms
  // after the second and becomes the first of a new run, so the seventh of that run is tap 9. In
  // the row before it, the tap after three seconds is such a first one and nothing opens.
  const struct {
    const char* what;
    QList<qint64> gaps;  // before each tap after the first
    int opensAt;         // 1-based tap that answers true, 0: none
  } cases[] = {
      {"seven quick taps", {100, 100, 100, 100, 100, 100}, 7},
      {"exactly 2 s still counts", {2000, 2000, 2000, 2000, 2000, 2000}, 7},
      {"six taps, three seconds, one tap", {100, 100, 100, 100, 100, 3000}, 0},
      {"a late tap starts afresh", {100, 2001, 100, 100, 100, 100, 100, 100}, 9},
  };
  for (const auto& c : cases) {
    VersionTapCounter counter;
    // The starting time is arbitrary, as the gaps between the taps decide.
    qint64 now = 1'000'000;
    // The first tap has no gap before it and is made outside the loop.
    int opened = counter.tap(now) ? 1 : 0;
    for (qsizetype i = 0; i < c.gaps.size(); ++i) {
      now += c.gaps.at(i);
      if (counter.tap(now)) {
        EXPECT_EQ(opened, 0) << c.what << ": opened twice";
        // Gap 0 stands before tap 2, hence the 2: with six gaps the last index is 5 and gives tap
        // 7.
        opened = int(i) + 2;
      }
    }
    EXPECT_EQ(opened, c.opensAt) << c.what;
  }
  VersionTapCounter counter;
  for (int i = 0; i < 7; ++i) counter.tap(1000 + i);
  EXPECT_EQ(counter.count(), 0) << "the seventh tap resets the count";
  EXPECT_EQ(versionLine(QString()), QStringLiteral("Vynora v..."));
  EXPECT_EQ(versionLine(QStringLiteral("0.1.0")), QStringLiteral("Vynora v0.1.0"));
}

TEST(SettingsChatBackground, TheCopysNameTakesTheFileNamesShortSuffixElseJpg) {
  // The suffix is what follows the last full stop of the file name, with its case kept, so
  // "archiv.tar.gz" gives "gz". When it is missing, empty, too long or holds something other than
  // letters and digits, "jpg" takes its place.
  const struct {
    const char* picked;
    const char* name;
  } cases[] = {
      {"/home/anna/Bilder/see.png", "bg_1700000000123.png"},
      {"/home/anna/Bilder/urlaub.JPEG", "bg_1700000000123.JPEG"},
      // A full stop in a folder's name is no extension.
      {"/home/anna/my.pictures/foto", "bg_1700000000123.jpg"},
      {"/home/anna/Bilder/archiv.tar.gz", "bg_1700000000123.gz"},
      {"/home/anna/Bilder/bild.verylongext", "bg_1700000000123.jpg"},
      {"/home/anna/Bilder/bild.", "bg_1700000000123.jpg"},
      {"/home/anna/Bilder/bild.p-g", "bg_1700000000123.jpg"},
      {"C:/Users/anna/Bilder/bild.webp", "bg_1700000000123.webp"},
  };
  for (const auto& c : cases) {
    // The time is passed in, which makes the name predictable here.
    EXPECT_EQ(chatBackgroundFileName(QString::fromUtf8(c.picked), 1700000000123), QString::fromUtf8(c.name))
        << c.picked;
  }
}

// QImage picks the file format from the suffix of the name, so "gross.jpg" becomes a real JPEG and
// "klein.png" a real PNG.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x80, 0x40));
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path));
  return path;
}

TEST(SettingsChatBackground, ALargePictureIsScaledTo1920AndTheReplacedCopyIsDeleted) {
  HeldSettings held;
  QTemporaryDir pictures;
  const QString large = writePicture(pictures, QStringLiteral("gross.jpg"), QSize(4000, 3000));
  const QString small = writePicture(pictures, QStringLiteral("klein.png"), QSize(300, 200));

  ChatBackgroundController controller;
  QSignalSpy finished(&controller, &ChatBackgroundController::finished);
  // The number of runs already waited for. The settled() check compares the spy's total with it
  // and then adds one, so a run that ended early still counts; it has to be called once for each
  // choose() or remove(), or later waits would return too soon.
  int ended = 0;
  // The next choice or removal ran to its end (a removal may end before the wait starts).
  const auto settled = [&] { return QTest::qWaitFor([&] { return finished.count() > ended; }, 20000) && ++ended; };
  EXPECT_FALSE(controller.hasPicture());
  controller.choose(QUrl::fromLocalFile(large));
  ASSERT_TRUE(settled());
  ASSERT_TRUE(held.record.chatBackgroundUrl.has_value());
  const QString first = *held.record.chatBackgroundUrl;
  EXPECT_EQ(QFileInfo(first).absolutePath(), held.documents.filePath(QStringLiteral("chat_backgrounds")))
      << "the folder is made under the documents folder";
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("bg_")));
  EXPECT_TRUE(first.endsWith(QStringLiteral(".jpg")));
  // The longer side is brought to 1920 and the other follows: 1920 / 4000 is 0.48, and 3000 times
  // 0.48 is 1440.
  EXPECT_EQ(QImageReader(first).size(), QSize(1920, 1440));
  EXPECT_TRUE(controller.hasPicture());

  controller.choose(QUrl::fromLocalFile(small));
  ASSERT_TRUE(settled());
  const QString second = *held.record.chatBackgroundUrl;
  EXPECT_NE(second, first);
  EXPECT_TRUE(second.endsWith(QStringLiteral(".png")));
  EXPECT_EQ(QImageReader(second).size(), QSize(300, 200)) << "a small picture keeps its size";
  EXPECT_FALSE(QFileInfo::exists(first)) << "the replaced copy is deleted";

  // Not a picture: nothing changes.
  QFile text(pictures.filePath(QStringLiteral("notiz.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // The name ends in ".png" but the content is plain text, so the refusal has to come from reading
  // the file and not from its suffix.
  text.write("kein Bild");
  text.close();
  controller.choose(QUrl::fromLocalFile(text.fileName()));
  ASSERT_TRUE(settled());
  EXPECT_EQ(*held.record.chatBackgroundUrl, second);

  // A failing preference keeps the picture in force and leaves no new copy behind.
  held.failWrites = true;
  controller.choose(QUrl::fromLocalFile(large));
  ASSERT_TRUE(settled());
  EXPECT_EQ(*held.record.chatBackgroundUrl, second);
  // The one file left is the copy in force; the attempt that could not be stored has not added a
  // second.
  EXPECT_EQ(QDir(held.documents.filePath(QStringLiteral("chat_backgrounds"))).entryList(QDir::Files).size(), 1);
  // The removal below has to write the setting, so writing is allowed again first.
  held.failWrites = false;

  controller.remove();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(held.record.chatBackgroundUrl.has_value()) << "the key is removed, not emptied";
  EXPECT_FALSE(QFileInfo::exists(second));
  // Removing again, with the file already gone, still clears the setting.
  held.record.chatBackgroundUrl = second;
  controller.remove();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(held.record.chatBackgroundUrl.has_value());
}

TEST(SettingsColourSheets, TheSlidersMapTheirValuesAndTheTracksFollow) {
  HeldSettings held;
  // Pure red is hue 0 with full saturation and value, so the first row of the table changes
  // nothing but the hue.
  held.record.accentColor = QColor(0xFF, 0x00, 0x00);
  ColourSheetController sheet;
  sheet.start();
  // The rows build on each other: each moves one slider and expects the other two where the
  // earlier rows left them. A slider runs from 0 to 1, so 0.5 on the hue is 180 degrees, and 1.7
  // is held at 1, giving 360 and not a wrap back to 0. At brightness 0 the colour is black, yet
  // hue and saturation stay at 360 and 0.25, since the sheet keeps the three values itself.
  const struct {
    const char* slider;
    double x;
    double hue;
    double saturation;
    double value;
  } cases[] = {
      {"hue", 0.5, 180, 1, 1},          {"saturation", 0.25, 180, 0.25, 1}, {"brightness", 0.5, 180, 0.25, 0.5},
      {"hue", 1.7, 360, 0.25, 0.5},  // clamped
      {"brightness", -1, 360, 0.25, 0},
  };
  for (const auto& c : cases) {
    const QString slider = QString::fromLatin1(c.slider);
    if (slider == u"hue") sheet.moveHue(c.x);
    if (slider == u"saturation") sheet.moveSaturation(c.x);
    if (slider == u"brightness") sheet.moveBrightness(c.x);
    EXPECT_DOUBLE_EQ(sheet.hue(), c.hue) << c.slider << " " << c.x;
    EXPECT_DOUBLE_EQ(sheet.saturation(), c.saturation);
    EXPECT_DOUBLE_EQ(sheet.value(), c.value);
    EXPECT_DOUBLE_EQ(sheet.hueValue(), c.hue / 360);
    EXPECT_EQ(sheet.colour(), colorFromHsv(c.hue, c.saturation, c.value));
    const QVariantList saturation = sheet.saturationTrackColours();
    ASSERT_EQ(saturation.size(), 2);
    // The saturation track runs from none to full at the current hue and value, so it changes when
    // either of the other sliders moves.
    EXPECT_EQ(saturation.at(0).value<QColor>(), colorFromHsv(c.hue, 0, c.value));
    EXPECT_EQ(saturation.at(1).value<QColor>(), colorFromHsv(c.hue, 1, c.value));
    const QVariantList brightness = sheet.brightnessTrackColours();
    EXPECT_EQ(brightness.at(0).value<QColor>(), QColor(Qt::black));
    // The bright end uses value 1 and not the current one, so the track keeps its colours while
    // its own slider moves.
    EXPECT_EQ(brightness.at(1).value<QColor>(), colorFromHsv(c.hue, c.saturation, 1));
  }
  const QVariantList hue = sheet.hueTrackColours();
  // One stop every 10 degrees from 0 to 360 with both ends included: 36 steps, 37 colours.
  ASSERT_EQ(hue.size(), 37);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(hue.at(i).value<QColor>(), colorFromHsv(10.0 * i, 1, 1)) << i;
  EXPECT_TRUE(held.stored.isEmpty()) << "moves store nothing";
  // Five moves lead to a single write, made when the slider is let go.
  sheet.endMove();
  EXPECT_EQ(held.stored, QStringList{colorToHexText(colorFromHsv(360, 0.25, 0))});
}

TEST(SettingsColourSheets, APresetIsChosenByItsExactColourAndStoredAsItIs) {
  const LanguageScope german(ui::AppLanguage::german);
  HeldSettings held;
  ColourSheetController accent;
  accent.start();
  EXPECT_EQ(accent.title(), QStringLiteral("Akzentfarbe"));
  EXPECT_EQ(accent.presetNames().first(), QStringLiteral("Blau"));
  EXPECT_TRUE(accent.chosenPreset().isEmpty()) << "the default accent 3380B2 is no preset";
  accent.pickPreset(0);
  EXPECT_EQ(accent.chosenPreset(), QStringLiteral("#2C6BED"));
  // Presets are named without alpha while the stored text carries it, hence the "FF" at the end.
  EXPECT_EQ(held.stored, QStringList{QStringLiteral("#2C6BEDFF")});
  // A hundredth of the track is 3.6 degrees, enough for the colour to stop matching the preset
  // exactly.
  accent.moveHue(accent.hueValue() + 0.01);
  EXPECT_TRUE(accent.chosenPreset().isEmpty()) << "moved away from the preset";

  ColourSheetController background;
  // Set before start(), so that the sheet reads the background and not the accent colour.
  background.setBackground(true);
  background.start();
  EXPECT_FALSE(background.custom()) << "no custom background: no preview";
  EXPECT_DOUBLE_EQ(background.hue(), 0);
  EXPECT_DOUBLE_EQ(background.saturation(), 0);
  EXPECT_DOUBLE_EQ(background.value(), 0.1);
  // Value 0.1 of 255 is 25.5, which rounds to 26, or 0x1A, in each channel.
  EXPECT_EQ(background.colour(), QColor(0x1A, 0x1A, 0x1A));
  EXPECT_TRUE(background.chosenPreset().isEmpty()) << "a preset counts only with the custom flag";
  // The accent sheet wrote to the same log, so it is emptied before the background's writes are
  // compared.
  held.stored.clear();
  // Ending a move stores the colour shown even though no slider was moved, and that turns the
  // custom background on.
  background.endMove();
  EXPECT_TRUE(background.custom());
  EXPECT_EQ(held.stored, QStringList{QStringLiteral("#1A1A1AFF")});
  // Black is looked up by its colour, so the test does not depend on the order of the presets.
  const int black = int(background.presetColours().indexOf(QStringLiteral("#000000")));
  EXPECT_EQ(background.presetNames().at(black), QStringLiteral("Schwarz"));
  background.pickPreset(black);
  EXPECT_EQ(background.chosenPreset(), QStringLiteral("#000000"));
  background.reset();
  EXPECT_FALSE(background.custom());
  EXPECT_TRUE(background.chosenPreset().isEmpty());
  EXPECT_EQ(held.stored,
            (QStringList{QStringLiteral("#1A1A1AFF"), QStringLiteral("#000000FF"), QStringLiteral("none")}));

  // Opened with a custom background, the sheet starts there.
  ColourSheetController again;
  again.setBackground(true);
  again.start();
  // Unset again by the reset above, which the hook wrote back to the record.
  EXPECT_FALSE(again.custom());
  held.record.useCustomBackground = true;
  held.record.backgroundColor = QColor(0xF5, 0xF5, 0xDC);
  // The record was changed behind the sheet's back; calling start() again makes it read the
  // settings afresh.
  again.start();
  EXPECT_TRUE(again.custom());
  EXPECT_EQ(again.chosenPreset(), QStringLiteral("#F5F5DC"));
}

TEST(SettingsFontScale, TheWorkingValueMovesFreelyAndIsStoredClampedAtTheEnd) {
  HeldSettings held;
  // Set before the controller is made, since its first working value comes from the record.
  held.record.fontScale = 2.0;
  FontScaleController sheet;
  EXPECT_DOUBLE_EQ(sheet.working(), 1.5) << "a stored 2.0 shows as 150 %";
  EXPECT_EQ(sheet.percentText(), QStringLiteral("150%"));
  // Below 0.8 the text stays at 80%, so 0.5 reads the same as the lower limit. The last row leaves
  // the slider at 1.0, and the commit that follows moves it to 1.5.
  const struct {
    double scale;
    const char* text;
  } cases[] = {{0.8, "80%"}, {0.5, "80%"}, {1.2, "120%"}, {1.5, "150%"}, {1.0, "100%"}};
  for (const auto& c : cases) {
    sheet.move(c.scale);
    EXPECT_EQ(sheet.percentText(), QString::fromLatin1(c.text));
    EXPECT_EQ(fontScalePercent(c.scale), QString::fromLatin1(c.text));
  }
  EXPECT_TRUE(held.stored.isEmpty()) << "a move stores nothing";
  // Watches the controller's stored signal; held.stored is the log of what the hook wrote.
  QSignalSpy stored(&sheet, &FontScaleController::stored);
  sheet.commit(1.5);
  // The write may already be finished when commit() returns, and wait() reacts to new signals
  // alone, so the count is looked at first.
  ASSERT_TRUE(stored.count() == 1 || stored.wait());
  EXPECT_TRUE(sheet.resetEnabled());
  sheet.reset();
  ASSERT_TRUE(stored.count() == 2 || stored.wait());
  EXPECT_FALSE(sheet.resetEnabled());
  // The reset writes the normal size as a value of its own, and QString::number turns 1.0 into
  // "1".
  EXPECT_EQ(held.stored, (QStringList{QStringLiteral("1.5"), QStringLiteral("1")}));
}

}  // namespace
}  // namespace diz::settings
