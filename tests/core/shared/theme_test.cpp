// The app's look: the built-in values, and what the theme store may hand in.

#include "shared/theme.h"

#include <QMetaProperty>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using diz::shared::Theme;

namespace {

class ThemeValues : public ::testing::Test {
 protected:
  // One of its own per case, as the composition root makes the app's.
  Theme m_theme{nullptr};
  Theme& theme() { return m_theme; }
};

TEST_F(ThemeValues, StartAsTheBuiltInDarkLook) {
  const struct {
    const char* name;
    QVariant value;
  } cases[] = {
      {"primary", QColor(QStringLiteral("#3F51B5"))},
      {"background", QColor(QStringLiteral("#303030"))},
      {"splashBackground", QColor(QStringLiteral("#0F1621"))},
      {"errorSurface", QColor(QStringLiteral("#2B2B2B"))},
      {"error", QColor(QStringLiteral("#F44336"))},
      {"errorText", QColor(QStringLiteral("#FF5252"))},
      {"warning", QColor(QStringLiteral("#FF9800"))},
      {"success", QColor(QStringLiteral("#4CAF50"))},
      {"textSecondary", QColor(QStringLiteral("#9E9E9E"))},
      {"textFaint", QColor::fromRgb(255, 255, 255, 97)},
      {"textBody", 14.0},
      {"textTitle", 20.0},
      {"spacingPage", 32.0},
      {"radiusLarge", 20.0},
      {"logoSize", 100.0},
      {"readableWidth", 560.0},
  };
  // Reads each value by its property name through Qt's meta-object, so a renamed or missing
  // property fails here as well as a wrong value.
  for (const auto& c : cases) {
    EXPECT_EQ(theme().property(c.name), c.value) << c.name;
  }
  // The tint is the primary colour with its alpha replaced by the built-in 0.12. The expected
  // colour is built from float fractions, because fromRgbF keeps more precision than 8 bits per
  // channel and a rounded colour could compare unequal.
  EXPECT_EQ(theme().primaryTint(), QColor::fromRgbF(0x3F / 255.0F, 0x51 / 255.0F, 0xB5 / 255.0F, 0.12F));
}

TEST_F(ThemeValues, EveryShownValueCanBeFilledByName) {
  const QStringList names = Theme::valueNames();
  const QMetaObject* meta = theme().metaObject();
  int shown = 0;
  // Starting at propertyOffset leaves out what QObject itself declares, such as objectName, so
  // only the theme's own properties are counted.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QString name = QString::fromLatin1(meta->property(i).name());
    if (name == QLatin1String("primaryTint")) continue;            // made from primary and tintOpacity
    if (name == QLatin1String("reactionOwnBackground")) continue;  // primary at reactionOwnOpacity
    if (name == QLatin1String("textScale")) continue;              // the user's setting, not the look's
    if (name == QLatin1String("fontFamily")) continue;             // a text: the theme's, through setValues
    if (name == QLatin1String("bubbleStyle")) continue;            // a map: the theme's, through setValues
    if (name == QLatin1String("chatBackgroundImage")) continue;    // a picture: the theme's, fetched and kept apart
    ++shown;
    EXPECT_TRUE(names.contains(name)) << name.toStdString();
  }
  // Completes the loop's check in the other direction: each shown property is in the list, and
  // equal counts mean the list has no further name that lacks a property. A new property therefore
  // needs an entry in valueNames or a reasoned exception above.
  EXPECT_EQ(shown, names.size());
}

// Every type size follows the user's text scale, which stays within 0.8 .. 1.5; sizes that are
// not type sizes do not.
TEST_F(ThemeValues, TypeSizesFollowTheTextScaleWithinItsLimits) {
  const auto reset = qScopeGuard([this] { theme().setTextScale(1.0); });
  // Taken while the scale is still 1.0, so these are the unscaled sizes. With a body size of 14,
  // the scale 1.25 must give 17.5, and a request for 3.0 stops at 1.5 and gives 21.
  const qreal body = theme().values().textBody;
  const qreal spacing = theme().values().spacingPage;
  struct Case {
    qreal asked;
    qreal applied;
  };
  // NaN needs its own handling, since it compares false with both limits and would slip through a
  // plain range check. It counts as 1.0.
  for (const Case c : {Case{1.25, 1.25}, Case{3.0, 1.5}, Case{0.1, 0.8}, Case{std::nan(""), 1.0}}) {
    theme().setTextScale(c.asked);
    EXPECT_DOUBLE_EQ(theme().property("textScale").toDouble(), c.applied) << c.asked;
    EXPECT_DOUBLE_EQ(theme().property("textBody").toDouble(), body * c.applied) << c.asked;
    EXPECT_DOUBLE_EQ(theme().property("spacingPage").toDouble(), spacing) << c.asked;
  }
  // The NaN case ran last and left the scale at 1.0, so even the first of the two calls below
  // changes nothing.
  QSignalSpy unchanged(&theme(), &Theme::changed);
  theme().setTextScale(1.0);
  theme().setTextScale(1.0);
  EXPECT_EQ(unchanged.count(), 0) << "the same scale again tells nobody";
}

TEST_F(ThemeValues, TakeUsableValuesAndSkipTheRest) {
  QSignalSpy changes(&theme(), &Theme::changed);
  // Values are judged one by one, so a bad one does not hold up the others. A colour may be a
  // QColor or a hex text, and the colour name "red" is refused although Qt knows it. A number must
  // be a real number and not negative, so -4 and the text "8" are left out, as is a name the theme
  // does not have.
  const QStringList skipped = theme().apply({
      {QStringLiteral("primary"), QStringLiteral("#80123456")},
      {QStringLiteral("errorText"), QColor(Qt::yellow)},
      {QStringLiteral("textBody"), 15},
      {QStringLiteral("tintOpacity"), 0.5},
      {QStringLiteral("warning"), QStringLiteral("red")},
      {QStringLiteral("error"), QStringLiteral("#12")},
      {QStringLiteral("spacingPage"), -4},
      {QStringLiteral("radiusSmall"), QStringLiteral("8")},
      {QStringLiteral("nichtDa"), 3},
  });
  // Four values were taken, yet listeners hear of the whole batch once.
  EXPECT_EQ(changes.count(), 1);
  // The skipped names come back in alphabetical order, not in the order they were written above.
  EXPECT_EQ(skipped, QStringList({u"error"_qs, u"nichtDa"_qs, u"radiusSmall"_qs, u"spacingPage"_qs, u"warning"_qs}));
  // In "#80123456" the alpha comes first: 80 is the alpha, and 12, 34, 56 are red, green and blue.
  EXPECT_EQ(theme().primary(), QColor::fromRgb(0x12, 0x34, 0x56, 0x80));
  EXPECT_EQ(theme().errorText(), QColor(Qt::yellow));
  EXPECT_EQ(theme().textBody(), 15);
  // The tint follows both new values. Its alpha is the new tintOpacity of 0.5 and not the 0x80
  // that primary itself carries.
  EXPECT_EQ(theme().primaryTint(), QColor::fromRgbF(0x12 / 255.0F, 0x34 / 255.0F, 0x56 / 255.0F, 0.5F));
  EXPECT_EQ(theme().warning(), QColor(QStringLiteral("#FF9800")));
  EXPECT_EQ(theme().spacingPage(), 32);
  // The refused text "8" spells the value that is in place anyway, so it is the skipped list above
  // that shows the refusal.
  EXPECT_EQ(theme().radiusSmall(), 8);

  // The same values again change nothing.
  theme().apply({{QStringLiteral("textBody"), 15}});
  EXPECT_EQ(changes.count(), 1);
  theme().resetToDefaults();
  EXPECT_EQ(theme().textBody(), 14);
  EXPECT_EQ(theme().primary(), QColor(QStringLiteral("#3F51B5")));
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
