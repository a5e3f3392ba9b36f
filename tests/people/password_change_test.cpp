// The profile's password change: which new passwords let the dialog close, and what the user is
// told after the change (never the error itself).

#include "people/password_change.h"
#include "run_task.h"
#include "test_text.h"
#include "ui/i18n.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::people;
using diz::testing::runTask;

namespace {

// Each refused pair breaks a single rule, so the message tells which check spoke. "Kurz1" has
// upper case, lower case and a digit but only 5 characters; "OhneZiffern" is long enough and lacks
// just the digit.
TEST(PasswordChange, TheDialogClosesOnlyForAPasswordByTheRulesThatIsTypedTwice) {
  const struct {
    const char* next;
    const char* confirmation;
    std::optional<const char*> refusal;
  } cases[] = {
      {"Kurz1", "Kurz1", "Passwort muss mindestens 8 Zeichen lang sein"},
      {"ohnegrossbuchstaben1", "ohnegrossbuchstaben1", "Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer"},
      {"OhneZiffern", "OhneZiffern", "Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer"},
      {"Richtig123", "Richtig124", "Passwörter stimmen nicht überein"},
      {"Richtig123", "Richtig123", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<QString> refusal = passwordChangeRefusal(s(c.next), s(c.confirmation));
    // The expected text goes through the same translation as the real one, so the comparison does
    // not depend on the language in use. No refusal means that the dialog may close.
    EXPECT_EQ(refusal, c.refusal ? std::optional<QString>(diz::ui::I18n::translate(s(*c.refusal))) : std::nullopt)
        << c.next;
  }
}

TEST(PasswordChange, TheUserHearsWhetherItWorkedWhileTheScreenIsShown) {
  const struct {
    const char* name;
    bool chosen;
    bool fails;
    bool shownAfter;
    int changes;
    // The text and whether it is shown as a failure; empty when the user must hear nothing.
    std::optional<std::pair<const char*, bool>> notice;
  } cases[] = {
      {"cancelled", false, false, true, 0, std::nullopt},
      {"changed", true, false, true, 1, std::pair{"Passwort geändert", false}},
      {"refused by the server", true, true, true, 1, std::pair{"Passwortänderung fehlgeschlagen", true}},
      {"screen closed meanwhile", true, false, false, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared by the callbacks: the change itself can set it to false, which plays a screen closed
    // while the request was under way.
    bool shown = true;
    QStringList changes;
    std::optional<std::pair<QString, bool>> notice;
    PasswordChangeScreen screen;
    screen.askPasswords = [&]() -> QCoro::Task<std::optional<PasswordChoice>> {
      if (!c.chosen) co_return std::nullopt;
      co_return PasswordChoice{s("Alt12345"), s("Neu12345")};
    };
    screen.isShown = [&] { return shown; };
    screen.showNotice = [&](const QString& text, bool danger) { notice = std::pair{text, danger}; };
    // The texts are taken by value because a coroutine keeps copies of its parameters, while
    // references could dangle after a suspension.
    screen.changePassword = [&](QString current, QString next) -> QCoro::Task<void> {
      changes.append(current + s(">") + next);
      // Set before the throw, so a failing change also leaves the screen in the state its case
      // asks for.
      shown = c.shownAfter;
      if (c.fails) throw std::runtime_error("M_FORBIDDEN: falsches Passwort");
      co_return;
    };
    runTask(changeOwnPassword(screen));
    EXPECT_EQ(changes.size(), c.changes);
    // Taking the first entry of an empty list is not allowed, and the cancelled case has none.
    if (c.changes > 0) {
      EXPECT_EQ(changes.first(), s("Alt12345>Neu12345"));
    }
    if (c.notice) {
      ASSERT_TRUE(notice);
      // A failure carries the translated "Fehler: " in front, a success only its own text.
      const QString expected = c.notice->second ? diz::ui::I18n::translate(s("Fehler")) + s(": ") +
                                                      diz::ui::I18n::translate(s(c.notice->first))
                                                : diz::ui::I18n::translate(s(c.notice->first));
      EXPECT_EQ(notice->first, expected);
      EXPECT_EQ(notice->second, c.notice->second);
      // The thrown text holds the server's error code, which must stay out of the notice.
      EXPECT_FALSE(notice->first.contains(s("M_FORBIDDEN")));
    } else {
      EXPECT_FALSE(notice);
    }
  }
}

}  // namespace
