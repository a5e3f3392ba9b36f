#pragma once

// One text of the notes' screens as an inline language map: its German source and its texts in
// German, English, Dutch, French, Spanish, Italian and Portuguese.

#include <array>
#include <span>

namespace diz::notes {

struct InlineText {
  const char16_t* german;
  std::array<const char16_t*, 7> byLanguage;
};

// The personal notes' screens' texts; notesScreenText looks them up beside the meeting notes'.
std::span<const InlineText> personalNoteTexts();

}  // namespace diz::notes
