#pragma once

// Sets the app's language for one test and puts the previous one back afterwards.

#include "ui/app_language.h"

namespace diz::testing {

class LanguageScope {
 public:
  explicit LanguageScope(ui::AppLanguage language) : m_previous(ui::currentLanguage()) {
    ui::setCurrentLanguage(language);
  }
  ~LanguageScope() { ui::setCurrentLanguage(m_previous); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  ui::AppLanguage m_previous;
};

}  // namespace diz::testing
