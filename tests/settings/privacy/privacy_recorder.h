/*
 * Stands in for what the privacy settings controller calls outside itself: plain fields give the
 * answers and decide the failures, and vectors log the writes and steps. parts() builds lambdas
 * that hold the recorder's address, so the recorder must stay in place and outlive the controllers
 * that use them. A switch write is logged, applied to the record and then told to the listener
 * that follow stored, so a read from that listener sees the new value.
 */
#pragma once

// Parts of the privacy screen that record what they were asked and keep a record of the
// switches as the settings controller would.

#include "base/diz_error.h"
#include "settings/privacy/privacy_settings_controller.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace diz::settings::testing {

// What the parts were asked, in order; the record as a setter leaves it.
struct Recorder {
  PrivacySwitches record;
  std::vector<std::pair<PrivacySwitch, bool>> writes;
  std::vector<bool> presences;
  std::vector<bool> linkPreviewWrites;
  // One list for several parts, so a test can check the order between them.
  std::vector<QString> steps;
  bool linkPreviewsOn = false;
  bool failPresence = false;
  bool failWrite = false;
  int words = 3;
  std::function<void()> notify;

  PrivacySettingsController::Parts parts() {
    PrivacySettingsController::Parts p;
    p.read = [this] { return record; };
    // A failing write throws before it logs or applies anything. As in the other coroutine lambdas
    // here, nothing suspends: captures live in the lambda and not in the coroutine's frame, so a
    // body that suspended would need the lambda to outlive the task.
    p.set = [this](PrivacySwitch which, bool on) -> QCoro::Task<void> {
      if (failWrite) throw std::runtime_error("disk full");
      writes.emplace_back(which, on);
      apply(which, on);
      if (notify) notify();
      co_return;
    };
    p.reload = [this]() -> QCoro::Task<void> {
      steps.push_back(QStringLiteral("reload"));
      co_return;
    };
    // Keeps a single listener: a later call replaces the earlier one. The empty connection gives
    // the caller nothing to disconnect.
    p.follow = [this](QObject* context, std::function<void()> changed) {
      notify = [context, changed = std::move(changed)] {
        if (context) changed();
      };
      return QMetaObject::Connection();
    };
    p.setPresence = [this](bool online) -> QCoro::Task<void> {
      // Logged before the failure, so a refused presence still counts as asked.
      presences.push_back(online);
      if (failPresence) throw diz::DizError(QStringLiteral("offline"));
      co_return;
    };
    p.linkPreviewsEnabled = [this]() -> QCoro::Task<bool> {
      steps.push_back(QStringLiteral("linkPreviews?"));
      co_return linkPreviewsOn;
    };
    p.setLinkPreviews = [this](bool on) -> QCoro::Task<void> {
      linkPreviewWrites.push_back(on);
      co_return;
    };
    p.ensureDictionaryLoaded = [this]() -> QCoro::Task<void> {
      steps.push_back(QStringLiteral("load"));
      co_return;
    };
    p.learnedWordCount = [this] { return words; };
    p.clearDictionary = [this]() -> QCoro::Task<void> {
      steps.push_back(QStringLiteral("clear"));
      words = 0;
      co_return;
    };
    return p;
  }
  void apply(PrivacySwitch which, bool on) {
    // Without a default label, compilers can warn when a new switch has no case here.
    switch (which) {
      case PrivacySwitch::showOnlineStatus: record.showOnlineStatus = on; break;
      case PrivacySwitch::contactVerifiedOnly: record.contactVerifiedOnly = on; break;
      case PrivacySwitch::spaceInvitesOnlyFromContacts: record.spaceInvitesOnlyFromContacts = on; break;
      case PrivacySwitch::sendReadReceipts: record.sendReadReceipts = on; break;
      case PrivacySwitch::keyboardIncognito: record.keyboardIncognito = on; break;
      case PrivacySwitch::blockScreenshots: record.blockScreenshots = on; break;
      case PrivacySwitch::useInAppKeyboard: record.useInAppKeyboard = on; break;
      case PrivacySwitch::keyboardSuggestions: record.keyboardSuggestions = on; break;
    }
  }
};

}  // namespace diz::settings::testing
