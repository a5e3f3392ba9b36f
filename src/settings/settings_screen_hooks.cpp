/*
 * Keeps one set of hooks for the whole process, default-built on first use; install replaces it
 * whole, current hands out a reference.
 */
#include "settings/settings_screen_hooks.h"

namespace diz::settings {

namespace {

SettingsScreenHooks& installed() {
  static SettingsScreenHooks hooks;
  return hooks;
}

}  // namespace

void SettingsScreenHooks::install(SettingsScreenHooks hooks) { installed() = std::move(hooks); }

const SettingsScreenHooks& SettingsScreenHooks::current() { return installed(); }

}  // namespace diz::settings
