#pragma once

#include <QString>

#include <functional>

namespace diz::chatview {

// What a message's bubble reaches outside the backend; the app fills it at start, tests with
// their own. Empty parts do nothing (translate hands the text back).
struct BubbleHooks {
  // A snack bar of 4 s.
  std::function<void(QString text)> snackBar;
  // A German source text through the translation table.
  std::function<QString(QString source)> translate;

  static void install(BubbleHooks hooks);
  static const BubbleHooks& current();

  // The text, translated, in a snack bar.
  void showTranslated(const QString& source) const;
};

}  // namespace diz::chatview
