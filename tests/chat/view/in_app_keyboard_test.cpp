// The in-app keyboard's rules on an injected clock: shift and its double tap, the pages and the
// layout kept over a restart, long-press alternates with several fingers, backspace's repeat,
// double space and Enter; and the composer's keyboard operations on its text and caret, with the
// dictionary's suggestions after learning.

#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/storage/keyboard_dictionary.h"
#include "chat/view/composer/composer_controller.h"
#include "chat/view/composer/in_app_keyboard_controller.h"
#include "manual_time.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include "test_text.h"

using diz::chatview::ComposerController;
using diz::chatview::InAppKeyboardController;
using namespace std::chrono_literals;

namespace {

using Shift = InAppKeyboardController::Shift;
using Page = InAppKeyboardController::Page;

// Drives a controller through finger and key calls and reads the result from what its callbacks
// leave behind: characters add up in `typed`, deletions in `deletes`, and Enter, a line break or a
// double space in `log`. Time passes only when a test moves `clock`, so a delay can be checked to
// the millisecond. The composer's fixture further down needs no clock: it sets a text and caret,
// calls an operation and compares the outcome.
class KeyboardRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preferences come first, because make() hands them to the controller it builds.
    preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("p.json")));
    keyboard = make();
  }
  // Builds a controller over the shared clock, preferences and recorders. A second one acts as a
  // restart: what it knows of an earlier choice can only come from the preferences.
  std::unique_ptr<InAppKeyboardController> make() {
    auto made = std::make_unique<InAppKeyboardController>();
    made->setClock(clock.asClock());
    made->setPreferences(preferences);
    // The callbacks go in by position: text, delete, Enter, line break, double space.
    made->setCallbacks({[this](const QString& text) { typed += text; }, [this] { ++deletes; },
                        [this] { log << s("enter"); }, [this] { log << s("newline"); },
                        [this] { log << s("double"); }});
    return made;
  }
  // Presses and releases without moving the clock, so no long press can start. The base character
  // is passed unshifted: 'h' reaches `typed` as 'H' while shift is on.
  void tapKey(const QString& base, int pointer = 1) {
    keyboard->pointerDown(pointer, base, QRectF(100, 200, 40, 50));
    keyboard->pointerUp(pointer);
  }

  QTemporaryDir dir;
  std::shared_ptr<diz::backend::PreferencesStore> preferences;
  // Declared before the keyboard and so destroyed after it; the controller does not outlive its
  // clock.
  diz::backend::testing::ManualClock clock;
  std::unique_ptr<InAppKeyboardController> keyboard;
  QString typed;
  int deletes = 0;
  QStringList log;
};

// Nothing taps shift before the 'h', so a new controller has to start with a single shift, which
// the first letter uses up: the 'a' stays small.
TEST_F(KeyboardRules, TheFirstLetterIsACapitalAndShiftFollowsItsTaps) {
  tapKey(s("h"));
  tapKey(s("a"));
  EXPECT_EQ(typed, s("Ha"));
  struct Step {
    std::chrono::milliseconds after;
    Shift expected;
  };
  // off -> single by a tap, a second within 350 ms locks, another tap unlocks.
  const Step steps[] = {{1000ms, Shift::Single}, {349ms, Shift::Locked}, {1000ms, Shift::Off}, {350ms, Shift::Single}};
  // The steps share one controller and build on each other, so their order matters. From Off: a
  // tap gives Single, one 349 ms later Locked, the next Off, and one 350 ms after that a new
  // Single.
  for (const Step& step : steps) {
    clock.advance(step.after);
    keyboard->shiftTap();
    EXPECT_EQ(keyboard->shift(), step.expected) << step.after.count();
  }
  // The last step left a single shift; a tap 100 ms later is inside the double-tap window and
  // locks it.
  clock.advance(100ms);
  keyboard->shiftTap();
  ASSERT_EQ(keyboard->shift(), Shift::Locked);
  typed.clear();
  tapKey(s("o"));
  tapKey(s("k"));
  // Full Unicode upper-casing turns ß into the two letters SS, so a plain conversion of the key
  // would show here.
  tapKey(s("ß"));
  EXPECT_EQ(typed, s("OKß")) << "locked stays; ß stays ß";
}

TEST_F(KeyboardRules, LongPressOpensTheAlternatesAndSlidingPicksOne) {
  keyboard->pointerDown(7, s("a"), QRectF(100, 200, 40, 50));
  // One millisecond short of the 450 ms at which the alternates open.
  clock.runFor(449ms);
  EXPECT_TRUE(keyboard->alternates().isEmpty());
  EXPECT_EQ(keyboard->previewText(), s("A")) << "the preview shows what would be typed";
  clock.runFor(1ms);
  EXPECT_EQ(keyboard->alternates(), (QStringList{s("a"), s("à"), s("á"), s("â"), s("ä"), s("æ"), s("ã"), s("å")}));
  // The base character is the first cell and is selected at once, so a release without sliding
  // still types it. The list stays in small letters although shift is on; the capital comes with
  // the release.
  EXPECT_EQ(keyboard->selectedAlternate(), 0);
  struct Slide {
    qreal x;
    int cell;
  };
  // Cells of the key's width (40) from the key's left edge.
  const Slide slides[] = {{99, 0}, {141, 1}, {259, 3}, {265, 4}, {1000, 7}};
  // The cell is the distance from the key's left edge, 100, divided by 40: 259 gives 3.975 and so
  // cell 3, 265 gives cell 4. Beyond either end the selection stays on the outer cell: 99 gives 0,
  // and 1000 gives 7, the last of eight.
  for (const Slide& slide : slides) {
    keyboard->pointerMove(7, slide.x);
    EXPECT_EQ(keyboard->selectedAlternate(), slide.cell) << slide.x;
  }
  // The loop ended on the last cell, so the finger slides back to cell 4, the ä, before it lifts.
  keyboard->pointerMove(7, 265);
  keyboard->pointerUp(7);
  EXPECT_EQ(typed, s("Ä")) << "the alternate under shift";
  EXPECT_TRUE(keyboard->alternates().isEmpty());
  EXPECT_EQ(keyboard->previewText(), QString());
  // Released before 450 ms: the base character.
  keyboard->pointerDown(8, s("a"), QRectF(100, 200, 40, 50));
  clock.runFor(300ms);
  keyboard->pointerUp(8);
  // Runs past the 450 ms mark of the key already released. The 'a' is small because the Ä used up
  // the single shift.
  clock.runFor(1s);
  EXPECT_EQ(typed, s("Äa"));
  EXPECT_TRUE(keyboard->alternates().isEmpty()) << "the timer of a released key does nothing";
  // Without alternates only the preview.
  keyboard->pointerDown(9, s("t"), QRectF(100, 200, 40, 50));
  clock.runFor(1s);
  EXPECT_TRUE(keyboard->alternates().isEmpty());
  keyboard->pointerUp(9);
  EXPECT_EQ(typed, s("Äat"));
}

TEST_F(KeyboardRules, TwoFingersEachTypeTheirOwnKey) {
  keyboard->pointerDown(1, s("s"), QRectF(0, 0, 40, 50));
  keyboard->pointerDown(2, s("e"), QRectF(40, 0, 40, 50));
  // Both keys pass 450 ms while held. Had the first finger the popup, its first cell would be 's'.
  clock.runFor(500ms);
  EXPECT_EQ(keyboard->alternates().first(), s("e")) << "the latest finger owns the popup";
  keyboard->pointerUp(1);
  keyboard->pointerUp(2);
  EXPECT_EQ(typed, s("Se")) << "the first finger's key, then the second's (its popup on its first cell)";
  keyboard->pointerDown(3, s("s"), QRectF());
  keyboard->pointerUp(3);
  EXPECT_EQ(typed, s("Ses")) << "a key without a laid-out size still types";
  keyboard->pointerUp(3);
  EXPECT_EQ(typed, s("Ses")) << "a second release of one finger types nothing";
}

// The press deletes once without waiting. The next deletion comes at 410 ms, then one at 470, 530
// and so on up to 1010 ms, which makes the ten more that the 600 ms bring.
TEST_F(KeyboardRules, BackspaceRepeatsAfterItsDelay) {
  keyboard->backspacePressed();
  EXPECT_EQ(deletes, 1);
  clock.runFor(409ms);
  EXPECT_EQ(deletes, 1);
  clock.runFor(1ms);
  EXPECT_EQ(deletes, 2) << "the second at 410 ms";
  clock.runFor(600ms);
  EXPECT_EQ(deletes, 12) << "one every 60 ms";
  keyboard->backspaceReleased();
  // A repeat still running would delete 16 more times in this second.
  clock.runFor(1s);
  EXPECT_EQ(deletes, 12);
}

TEST_F(KeyboardRules, PagesLayoutSpaceAndEnter) {
  EXPECT_EQ(keyboard->row(0).size(), 11);
  EXPECT_EQ(keyboard->layoutLabel(), s("QWERTZ"));
  // Switching the layout changes the rows and writes the choice to the preferences in the same
  // call; the next controller starts from that entry.
  keyboard->layoutKey();
  EXPECT_EQ(keyboard->row(0).join(QString()), s("qwertyuiop"));
  EXPECT_EQ(preferences->getString(InAppKeyboardController::kLayoutKey), s("qwerty"));
  EXPECT_TRUE(make()->qwerty()) << "the choice survives a restart";
  keyboard->pageKey();
  EXPECT_EQ(keyboard->page(), Page::Symbols);
  EXPECT_EQ(keyboard->functionKeyLabel(), s("#+="));
  EXPECT_EQ(keyboard->pageKeyLabel(), s("ABC"));
  // The function key goes between the two symbol pages and its label names the page it leads to.
  // The page key returns to the letters from either of them in one step.
  keyboard->functionKey();
  EXPECT_EQ(keyboard->page(), Page::Extended);
  EXPECT_EQ(keyboard->functionKeyLabel(), s("123"));
  EXPECT_EQ(keyboard->row(1).at(2), s("|"));
  keyboard->pageKey();
  EXPECT_EQ(keyboard->page(), Page::Letters);

  keyboard->spaceTap();
  clock.advance(200ms);
  // The second tap types nothing; it calls the double-space callback instead, so `typed` holds one
  // blank. Replacing that blank with a full stop is left to the receiver, as
  // ComposerController::doubleSpace does.
  keyboard->spaceTap();
  EXPECT_EQ(typed, s(" "));
  EXPECT_EQ(log, QStringList{s("double")});
  EXPECT_EQ(keyboard->shift(), Shift::Single);
  // A letter between two quick space taps: two plain spaces.
  clock.advance(1000ms);
  typed.clear();
  // The clock stands still between these two taps, so only the letter keeps them from counting as
  // a double space. The 'O' is a capital from the shift that the sentence end left on.
  keyboard->spaceTap();
  tapKey(s("o"));
  keyboard->spaceTap();
  EXPECT_EQ(typed, s(" O "));
  EXPECT_EQ(log, QStringList{s("double")});

  keyboard->enterLongPress();
  EXPECT_EQ(log.size(), 1) << "a long press does nothing without send on Enter";
  keyboard->setSendOnEnter(true);
  keyboard->enterLongPress();
  keyboard->enterTap();
  EXPECT_EQ(log, (QStringList{s("double"), s("newline"), s("enter")}));
}

// The composer's own operations, with the dictionary of the process over a store of the test.
class ComposerKeyboard : public ::testing::Test {
 protected:
  // The switches are looked up at each question, so a test can flip one midway. A key missing from
  // the hash reads as false, which is why incognito starts off.
  void SetUp() override {
    diz::chat::EncryptedFileStore::install(
        std::make_shared<diz::chat::EncryptedFileStore>(diz::chat::EncryptedFileStore::Options{
            std::make_shared<diz::backend::InMemorySecureStore>(), dir.filePath(s("encrypted_media")), nullptr}));
    composer.setUserSwitch([this](const QString& key) { return switches.value(key); });
  }
  // The installed store is shared by the whole process; it is taken out before the fixture's
  // folder is deleted.
  void TearDown() override { diz::chat::EncryptedFileStore::install(nullptr); }
  void type(const QString& text, int caret) { composer.onTextChanged(text, caret, caret); }

  QTemporaryDir dir;
  QHash<QString, bool> switches{{s("useInAppKeyboard"), true}, {s("keyboardSuggestions"), true}};
  ComposerController composer;
};

TEST_F(ComposerKeyboard, DoubleSpaceEndsASentenceOnlyAfterAWord) {
  const std::tuple<const char*, const char*> cases[] = {{"Hallo ", "Hallo. "},
                                                        {"Hallo, ", "Hallo,  "},
                                                        {"1 ", "1. "},
                                                        {" ", "  "},
                                                        {"", " "}};
  // Each text already ends with the first blank. After a letter or digit that blank becomes ". ";
  // after a comma, a lone blank or nothing, a plain blank is added.
  for (const auto& [before, after] : cases) {
    type(QString::fromUtf8(before), int(QString::fromUtf8(before).size()));
    composer.doubleSpace();
    EXPECT_EQ(composer.text(), QString::fromUtf8(after)) << before;
  }
}

TEST_F(ComposerKeyboard, WordsAroundTheCaret) {
  type(s("Guten Morgen, Welt"), 11);
  // Position 11 lies inside "Morgen", which starts at 6. Looking back from 13 skips the comma, and
  // from 6 the blank, to reach the word before.
  EXPECT_EQ(composer.wordStart(11), 6);
  EXPECT_EQ(composer.wordBefore(13), s("Morgen"));
  EXPECT_EQ(composer.wordBefore(6), s("Guten"));
  EXPECT_EQ(composer.wordBefore(0), std::nullopt);
  type(s("Wort"), 2);
  // Only the part from the word's start to the caret is replaced, and a blank follows: "Wo"
  // becomes "Wolke " and "rt" stays behind it.
  composer.applySuggestion(s("Wolke"));
  EXPECT_EQ(composer.text(), s("Wolke rt"));
}

TEST_F(ComposerKeyboard, FinishedWordsAreLearnedAndSuggestedOnTheKeyboard) {
  diz::chat::KeyboardDictionary& dictionary = diz::chat::KeyboardDictionary::instance();
  diz::testing::runTask(dictionary.ensureLoaded());
  // The dictionary lives as long as the process, so words of an earlier test are cleared before
  // counting uses.
  diz::testing::runTask(dictionary.clear());
  composer.fieldFocusChanged(true);
  ASSERT_EQ(composer.panel(), ComposerController::Panel::Keyboard);
  type(s("Hallo"), 5);
  composer.insertText(s(","));
  composer.insertText(s(" "));
  EXPECT_EQ(dictionary.words().value(s("hallo")).uses, 2) << "learned at the comma and again at the blank";
  type(s("Ha"), 2);
  EXPECT_EQ(composer.wordSuggestions().value(0), s("Hallo")) << "learned words before the word list";
  switches[s("keyboardIncognito")] = true;
  // The text ends in a finished word and a blank, the same state in which "Hallo" was learned, so
  // only the incognito switch makes the difference.
  type(s("Geheimnis "), 10);
  composer.insertText(s(" "));
  EXPECT_FALSE(dictionary.words().contains(s("geheimnis"))) << "nothing is learned while incognito";
  switches[s("useInAppKeyboard")] = false;
  // The panel is chosen when the field gains focus, so the changed switch shows after losing and
  // regaining it.
  composer.fieldFocusChanged(false);
  composer.fieldFocusChanged(true);
  EXPECT_EQ(composer.panel(), ComposerController::Panel::None);
  diz::testing::runTask(dictionary.clear());
}

}  // namespace
