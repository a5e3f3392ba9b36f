#pragma once

// Sets the app's language for one test and puts the previous one back afterwards.

#include "app/text/app_language.h"

namespace diz::testing {

class LanguageScope {
 public:
  explicit LanguageScope(app::AppLanguage language) : m_previous(app::currentLanguage()) {
    app::setCurrentLanguage(language);
  }
  ~LanguageScope() { app::setCurrentLanguage(m_previous); }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

 private:
  app::AppLanguage m_previous;
};

}  // namespace diz::testing
