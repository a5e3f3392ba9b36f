/*
 * Turns raw key and finger events into text operations on the target. A finger is remembered on
 * pointerDown() and its character is typed on pointerUp(), after a possible choice in the
 * alternates popup, while space, Enter and backspace call their callbacks directly. Delayed steps
 * cannot be called back; each carries a generation number and does nothing once its counter has
 * moved on. State changes end in changed(), through which the view reads rows, labels and the
 * preview again.
 */
#include "chat/view/composer/in_app_keyboard_controller.h"

#include "backend/storage/preferences_store.h"
#include "chat/view/composer/composer_controller.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace diz::chatview {

namespace {

// One slot for the whole process, made on first use. A controller copies it in its constructor, so
// a store set later reaches only controllers created after that.
std::shared_ptr<backend::PreferencesStore>& appPreferences() {
  static std::shared_ptr<backend::PreferencesStore> preferences;
  return preferences;
}

QStringList letters(const char16_t* row) { return QString::fromUtf16(row).split(QLatin1Char(' ')); }

const QHash<QString, QStringList>& alternateTable() {
  static const QHash<QString, QStringList> table = [] {
    QHash<QString, QStringList> t;
    const char16_t* rows[] = {u"a à á â ä æ ã å",
                              u"e è é ê ë",
                              u"i ì í î ï",
                              u"o ò ó ô ö õ ø œ",
                              u"u ù ú û ü",
                              u"s ß ś š",
                              u"c ç ć č",
                              u"n ñ ń",
                              u"y ÿ",
                              u"z ž ź ż",
                              u"l ł",
                              u"ü ù ú û",
                              u"ö ò ó ô õ ø",
                              u"ä à á â æ ã",
                              u"- – — •",
                              u"/ \\",
                              u"' ‘ ’ ‚",
                              u"\" „ “ ” « »",
                              u"€ $ £ ¥",
                              u". …",
                              u"? ¿",
                              u"! ¡",
                              u"0 °"};
    for (const char16_t* row : rows) {
      const QStringList entry = letters(row);
      // The base character is both the key and the first entry, so cell 0 of the popup types the
      // plain character.
      t.insert(entry.first(), entry);
    }
    return t;
  }();
  return table;
}

}  // namespace

InAppKeyboardController::InAppKeyboardController(QObject* parent) : QObject(parent) {
  // Connected before anything else can listen: direct slots run in the order of connection, so
  // later ones already see the raised revision.
  connect(this, &InAppKeyboardController::changed, this, [this] { ++m_revision; });
  setPreferences(appPreferences());
}

InAppKeyboardController::~InAppKeyboardController() { close(); }

void InAppKeyboardController::setAppPreferences(std::shared_ptr<backend::PreferencesStore> preferences) {
  appPreferences() = std::move(preferences);
}

void InAppKeyboardController::setPreferences(std::shared_ptr<backend::PreferencesStore> preferences) {
  m_preferences = std::move(preferences);
  // Without a store, or with any other stored value, the layout is QWERTZ.
  m_qwerty = m_preferences && m_preferences->getString(kLayoutKey) == QLatin1String("qwerty");
  emit changed();
}

void InAppKeyboardController::setTarget(QObject* target) {
  if (target == m_target) return;
  m_target = target;
  Target callbacks;
  if (auto* composer = qobject_cast<ComposerController*>(target)) {
    // The callbacks may outlive the composer; the QPointer turns null when it is destroyed, and
    // they then do nothing.
    const QPointer<ComposerController> held(composer);
    callbacks.insertText = [held](const QString& text) {
      if (held) held->insertText(text);
    };
    callbacks.deleteBackward = [held] {
      if (held) held->deleteBackward();
    };
    // m_sendOnEnter is read at the tap, so changing it later needs no new callbacks.
    callbacks.enterTap = [this, held] {
      if (!held) return;
      if (m_sendOnEnter) {
        held->send();
      } else {
        held->insertText(QStringLiteral("\n"));
      }
    };
    callbacks.enterLongPress = [held] {
      if (held) held->insertText(QStringLiteral("\n"));
    };
    callbacks.doubleSpace = [held] {
      if (held) held->doubleSpace();
    };
  }
  // A null target, or one that is no ComposerController, leaves all callbacks empty; callbacks
  // given by setCallbacks() are replaced as well.
  m_callbacks = std::move(callbacks);
  emit changed();
}

void InAppKeyboardController::setSendOnEnter(bool on) {
  if (on == m_sendOnEnter) return;
  m_sendOnEnter = on;
  emit changed();
}

QStringList InAppKeyboardController::row(int index) const {
  switch (m_page) {
    case Page::Letters:
      if (m_qwerty) {
        const char16_t* rows[] = {u"q w e r t y u i o p", u"a s d f g h j k l", u"z x c v b n m"};
        // An index outside 0 to 2 gives the nearest row instead of reading past the array.
        return letters(rows[std::clamp(index, 0, 2)]);
      } else {
        const char16_t* rows[] = {u"q w e r t z u i o p ü", u"a s d f g h j k l ö ä", u"y x c v b n m"};
        return letters(rows[std::clamp(index, 0, 2)]);
      }
    case Page::Symbols: {
      const char16_t* rows[] = {u"1 2 3 4 5 6 7 8 9 0", u"- / : ; ( ) € & @ \"", u". , ? ! '"};
      return letters(rows[std::clamp(index, 0, 2)]);
    }
    case Page::Extended: {
      const char16_t* rows[] = {u"[ ] { } # % ^ * + =", u"_ \\ | ~ < > $ £ ¥ ·", u". , ? ! '"};
      return letters(rows[std::clamp(index, 0, 2)]);
    }
  }
  return {};
}

QVariantList InAppKeyboardController::rows() const {
  QVariantList all;
  for (int i = 0; i < 3; ++i) all.append(QVariant(row(i)));
  return all;
}

QString InAppKeyboardController::functionKeyLabel() const {
  switch (m_page) {
    case Page::Letters: return {};
    case Page::Symbols: return QStringLiteral("#+=");
    case Page::Extended: return QStringLiteral("123");
  }
  return {};
}

QStringList InAppKeyboardController::keyAlternates(const QString& base) { return alternateTable().value(base); }

QString InAppKeyboardController::shown(const QString& base) const {
  // The sharp s stays as it is because toUpper() would make two letters, "SS", of it.
  if (m_page != Page::Letters || m_shift == Shift::Off || base == QStringLiteral("ß")) return base;
  return base.toUpper();
}

QString InAppKeyboardController::previewText() const { return m_overlay ? shown(m_keyChar) : QString(); }

void InAppKeyboardController::fire(const std::function<void()>& callback) const {
  // Runs a copy, because the callback may lead to setTarget() or setCallbacks(), which would
  // destroy the function while it is running. type() copies for the same reason.
  const std::function<void()> copy = callback;
  if (copy) copy();
}

void InAppKeyboardController::type(const QString& text) {
  // Only two space taps in a row make a double space; any other key in between ends the pair.
  m_lastSpaceTap.reset();
  const std::function<void(QString)> insert = m_callbacks.insertText;
  if (insert) insert(text);
}

void InAppKeyboardController::pointerDown(int pointer, const QString& base, const QRectF& keyRect) {
  // Noted even when the key has no size yet: the preview is then left out, but lifting the finger
  // still types the character.
  m_pointers.insert(pointer, base);
  if (keyRect.isEmpty()) return;
  m_keyRect = keyRect;
  m_keyChar = base;
  m_alternates.clear();
  m_selectedAlternate = 0;
  m_popupPointer.reset();
  m_overlay = true;
  // A new press makes the long press of an earlier finger void, as there is one overlay for all
  // fingers.
  const quint64 generation = ++m_longPressGeneration;
  if (!keyAlternates(base).isEmpty()) {
    m_clock.callLater(kLongPress, this, [this, generation, pointer, base] {
      // The popup opens only if no finger has gone down, up or been cancelled since, and this one
      // is still held.
      if (generation != m_longPressGeneration || !m_pointers.contains(pointer)) return;
      m_alternates = keyAlternates(base);
      m_selectedAlternate = 0;
      m_popupPointer = pointer;
      emit changed();
    });
  }
  emit changed();
}

void InAppKeyboardController::pointerMove(int pointer, qreal x) {
  if (m_alternates.isEmpty() || m_popupPointer != pointer) return;
  // The width of a popup cell follows the key but stays within 32 to 48. For a key at 100 with
  // width 36, x = 180 gives floor(80 / 36) = 2, the third alternate; positions outside the popup
  // are clamped to its first or last cell.
  const qreal cell = std::clamp<qreal>(m_keyRect.width(), 32, 48);
  const qreal popupLeft = m_keyRect.left();
  const int index = std::clamp(int(std::floor((x - popupLeft) / cell)), 0, int(m_alternates.size()) - 1);
  if (index == m_selectedAlternate) return;
  m_selectedAlternate = index;
  emit changed();
}

void InAppKeyboardController::pointerUp(int pointer) {
  ++m_longPressGeneration;
  const auto it = m_pointers.find(pointer);
  // A finger that was cancelled, or dropped by close(), types nothing when it lifts.
  if (it == m_pointers.end()) return;
  QString text = it.value();
  m_pointers.erase(it);
  const bool ownsPopup = m_popupPointer == pointer && !m_alternates.isEmpty();
  if (ownsPopup) text = m_alternates.value(m_selectedAlternate, text);
  // The shift must be applied before the next line drops it, since a single shift holds for one
  // character. A locked shift stays.
  type(shown(text));
  if (m_page == Page::Letters && m_shift == Shift::Single) m_shift = Shift::Off;
  closeOverlay();
  emit changed();
}

// Forgets the finger without typing; a pointerUp() that still follows finds no entry.
void InAppKeyboardController::pointerCancel(int pointer) {
  ++m_longPressGeneration;
  m_pointers.remove(pointer);
  closeOverlay();
  emit changed();
}

void InAppKeyboardController::closeOverlay() {
  m_overlay = false;
  m_alternates.clear();
  m_popupPointer.reset();
  m_selectedAlternate = 0;
}

void InAppKeyboardController::shiftTap() {
  const QDateTime now = m_clock.now();
  // From Off, the first tap gives Single and a second within 350 ms gives Locked. A later single
  // tap leads from Locked back to Off.
  if (m_lastShiftTap && m_lastShiftTap->msecsTo(now) < kDoubleTap.count()) {
    m_shift = Shift::Locked;
  } else {
    m_shift = m_shift == Shift::Off ? Shift::Single : Shift::Off;
  }
  m_lastShiftTap = now;
  emit changed();
}

void InAppKeyboardController::spaceTap() {
  const QDateTime now = m_clock.now();
  // The first space has already been typed when the second tap arrives, so doubleSpace works on
  // text that ends with it unless the target was changed in between. The shift then capitalises
  // the next letter.
  if (m_lastSpaceTap && m_lastSpaceTap->msecsTo(now) < kDoubleTap.count()) {
    fire(m_callbacks.doubleSpace);
    m_shift = Shift::Single;
  } else {
    type(QStringLiteral(" "));
  }
  // Has to come after type(), which clears this time; set earlier, a second tap would never count
  // as a pair.
  m_lastSpaceTap = now;
  emit changed();
}

void InAppKeyboardController::pageKey() {
  m_page = m_page == Page::Letters ? Page::Symbols : Page::Letters;
  emit changed();
}

void InAppKeyboardController::functionKey() {
  // On the letters page this key is the shift; on the other two it switches between them.
  if (m_page == Page::Letters) {
    shiftTap();
    return;
  }
  m_page = m_page == Page::Symbols ? Page::Extended : Page::Symbols;
  emit changed();
}

void InAppKeyboardController::layoutKey() {
  m_qwerty = !m_qwerty;
  if (m_preferences)
    m_preferences->setString(kLayoutKey, m_qwerty ? QStringLiteral("qwerty") : QStringLiteral("qwertz"));
  emit changed();
}

void InAppKeyboardController::enterTap() {
  fire(m_callbacks.enterTap);
  m_shift = Shift::Single;
  emit changed();
}

void InAppKeyboardController::enterLongPress() {
  // When Enter does not send, the plain tap already inserts the line break, so the long press has
  // nothing to add.
  if (!m_sendOnEnter) return;
  fire(m_callbacks.enterLongPress);
  m_shift = Shift::Single;
  emit changed();
}

void InAppKeyboardController::backspacePressed() {
  // Deletes once right away. The first repeat follows after 350 + 60 = 410 ms, and then one every
  // 60 ms until the generation changes.
  const quint64 generation = ++m_backspaceGeneration;
  fire(m_callbacks.deleteBackward);
  m_clock.callLater(kRepeatDelay, this, [this, generation] { repeatBackspace(generation); });
}

void InAppKeyboardController::repeatBackspace(quint64 generation) {
  if (generation != m_backspaceGeneration) return;
  m_clock.callLater(kRepeatPeriod, this, [this, generation] {
    // Checked again because the key may have been released during the 60 ms wait.
    if (generation != m_backspaceGeneration) return;
    fire(m_callbacks.deleteBackward);
    repeatBackspace(generation);
  });
}

void InAppKeyboardController::backspaceReleased() { ++m_backspaceGeneration; }

// Raising both counters makes waiting timers do nothing, and with the fingers forgotten a late
// pointerUp() types nothing.
void InAppKeyboardController::close() {
  ++m_backspaceGeneration;
  ++m_longPressGeneration;
  m_pointers.clear();
  closeOverlay();
}

}  // namespace diz::chatview

#include "moc_in_app_keyboard_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
