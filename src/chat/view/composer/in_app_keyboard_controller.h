#pragma once

#include "backend/base/backend_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::chatview {

// The in-app keyboard's rules: shift (tap, double tap locks), the three pages, QWERTZ or QWERTY
// (kept as "inAppKeyboardLayout"), the long-press alternates, several fingers at once, the key
// preview, a period by double space, backspace with its repeat, Enter by `sendOnEnter`. What it
// types goes to the composer through `target`.
class InAppKeyboardController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY changed)
  Q_PROPERTY(bool sendOnEnter READ sendOnEnter WRITE setSendOnEnter NOTIFY changed)
  Q_PROPERTY(Shift shift READ shift NOTIFY changed)
  Q_PROPERTY(Page page READ page NOTIFY changed)
  Q_PROPERTY(bool qwerty READ qwerty NOTIFY changed)
  Q_PROPERTY(QString layoutLabel READ layoutLabel NOTIFY changed)
  // The three rows of the page, each a list of base characters.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString functionKeyLabel READ functionKeyLabel NOTIFY changed)
  Q_PROPERTY(QString pageKeyLabel READ pageKeyLabel NOTIFY changed)
  // The key preview: the pressed key's character while a finger is on it; "" when none.
  Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
  Q_PROPERTY(QRectF previewKey READ previewKey NOTIFY changed)
  // The open alternates popup and its highlighted cell; empty when closed.
  Q_PROPERTY(QStringList alternates READ alternates NOTIFY changed)
  Q_PROPERTY(int selectedAlternate READ selectedAlternate NOTIFY changed)
  // Goes up with every change, so that bindings over shown() follow the shift.
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  enum class Shift { Off, Single, Locked };
  Q_ENUM(Shift)
  enum class Page { Letters, Symbols, Extended };
  Q_ENUM(Page)

  static inline const QString kLayoutKey = QStringLiteral("inAppKeyboardLayout");
  static constexpr std::chrono::milliseconds kDoubleTap{350};
  static constexpr std::chrono::milliseconds kLongPress{450};
  static constexpr std::chrono::milliseconds kRepeatDelay{350};
  static constexpr std::chrono::milliseconds kRepeatPeriod{60};

  // What the keyboard types into; empty callbacks do nothing.
  struct Target {
    std::function<void(QString text)> insertText;
    std::function<void()> deleteBackward;
    std::function<void()> enterTap;
    std::function<void()> enterLongPress;
    std::function<void()> doubleSpace;
  };

  explicit InAppKeyboardController(QObject* parent = nullptr);
  ~InAppKeyboardController() override;

  // Tests bring their clock and preferences; unset: the system's and the app's.
  void setClock(backend::Clock clock) { m_clock = std::move(clock); }
  void setPreferences(std::shared_ptr<backend::PreferencesStore> preferences);
  static void setAppPreferences(std::shared_ptr<backend::PreferencesStore> preferences);
  void setCallbacks(Target target) { m_callbacks = std::move(target); }

  // A ComposerController: its keyboard operations are the callbacks.
  QObject* target() const { return m_target; }
  void setTarget(QObject* target);
  bool sendOnEnter() const { return m_sendOnEnter; }
  void setSendOnEnter(bool on);

  Shift shift() const { return m_shift; }
  Page page() const { return m_page; }
  bool qwerty() const { return m_qwerty; }
  QString layoutLabel() const { return m_qwerty ? QStringLiteral("QWERTY") : QStringLiteral("QWERTZ"); }
  QVariantList rows() const;
  QStringList row(int index) const;
  QString functionKeyLabel() const;
  QString pageKeyLabel() const { return m_page == Page::Letters ? QStringLiteral("123") : QStringLiteral("ABC"); }
  QString previewText() const;
  QRectF previewKey() const { return m_keyRect; }
  QStringList alternates() const { return m_alternates; }
  int selectedAlternate() const { return m_selectedAlternate; }
  int revision() const { return m_revision; }

  // The alternates of a base character, the character itself first; empty for none.
  static QStringList keyAlternates(const QString& base);
  // What a key shows and types under the current shift.
  Q_INVOKABLE QString shown(const QString& base) const;

  // A finger on a character key; `keyRect` empty while the key has no laid-out size.
  Q_INVOKABLE void pointerDown(int pointer, const QString& base, const QRectF& keyRect);
  Q_INVOKABLE void pointerMove(int pointer, qreal x);
  Q_INVOKABLE void pointerUp(int pointer);
  Q_INVOKABLE void pointerCancel(int pointer);
  Q_INVOKABLE void shiftTap();
  Q_INVOKABLE void spaceTap();
  Q_INVOKABLE void pageKey();
  Q_INVOKABLE void functionKey();
  Q_INVOKABLE void layoutKey();
  Q_INVOKABLE void enterTap();
  Q_INVOKABLE void enterLongPress();
  Q_INVOKABLE void backspacePressed();
  Q_INVOKABLE void backspaceReleased();
  // The keyboard goes: its timers and the overlay end.
  Q_INVOKABLE void close();

 signals:
  void changed();

 private:
  void type(const QString& text);
  void closeOverlay();
  void repeatBackspace(quint64 generation);
  void fire(const std::function<void()>& callback) const;

  backend::Clock m_clock;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  Target m_callbacks;
  QObject* m_target = nullptr;
  bool m_sendOnEnter = false;
  Shift m_shift = Shift::Single;
  Page m_page = Page::Letters;
  bool m_qwerty = false;
  std::optional<QDateTime> m_lastShiftTap;
  std::optional<QDateTime> m_lastSpaceTap;
  QHash<int, QString> m_pointers;
  QString m_keyChar;
  QRectF m_keyRect;
  QStringList m_alternates;
  int m_selectedAlternate = 0;
  std::optional<int> m_popupPointer;
  bool m_overlay = false;
  quint64 m_longPressGeneration = 0;
  quint64 m_backspaceGeneration = 0;
  int m_revision = 0;
};

}  // namespace diz::chatview
