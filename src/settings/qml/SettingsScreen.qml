import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginViews
import Vynora.Settings

// The settings tab: one scrolling list of rows under section headers. Rows push their routes or
// open a sheet; the switches write at once; a chosen theme locks the appearance rows.
Page {
    id: screen

    readonly property SettingsScreenController controller: settings
    readonly property var texts: settings.texts

    objectName: "settingsScreen"
    background: Rectangle {
        color: Theme.background
    }

    SettingsScreenController {
        id: settings
    }

    component SectionHeader: Label {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.topMargin: Theme.spacingLarge
        Layout.bottomMargin: Theme.spacingTiny
        textFormat: Text.PlainText
        color: Theme.primary
        font.pixelSize: Theme.textBody
        font.weight: Font.DemiBold
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.settingsDividerWidth
        color: Theme.divider
    }
    component ColourDot: Rectangle {
        implicitWidth: Theme.settingsRowCircle
        implicitHeight: Theme.settingsRowCircle
        radius: width / 2
        border.width: Theme.settingsDividerWidth
        border.color: Theme.divider
    }

    Flickable {
        id: flick
        objectName: "settingsList"
        anchors.fill: parent
        contentHeight: rows.implicitHeight + Theme.spacingPage
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: rows
            width: Math.min(flick.width, Theme.homeTabPageWidth)
            x: (flick.width - width) / 2
            spacing: 0

            SettingsRow {
                objectName: "settingsLanguage"
                iconCode: 0xE894 // language
                title: screen.texts.language
                onClicked: languagePicker.open()

                Label {
                    text: settings.languageFlag
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.settingsFlag
                }
                Label {
                    objectName: "settingsLanguageName"
                    text: settings.languageName
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
            }
            Divider {}
            SectionHeader {
                text: screen.texts.appearance
            }
            RowLayout {
                objectName: "settingsThemeNotice"
                visible: settings.themeLocked
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // info
                    codePoint: 0xE88E
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconTiny
                }
                Label {
                    objectName: "settingsThemeNoticeText"
                    Layout.fillWidth: true
                    text: settings.themeNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            SettingsRow {
                objectName: "settingsDarkMode"
                iconCode: 0xE51C // dark_mode
                title: screen.texts.darkMode
                chevron: false
                locked: settings.themeLocked
                onLockedTapped: settings.lockedRowTapped()
                onClicked: settings.setDarkMode(!settings.darkMode)

                Switch {
                    objectName: "settingsDarkModeSwitch"
                    checked: settings.darkMode
                    onToggled: {
                        checked = Qt.binding(() => settings.darkMode);
                        settings.setDarkMode(!settings.darkMode);
                    }
                }
            }
            SettingsRow {
                objectName: "settingsAccentColor"
                iconCode: 0xE40A // palette
                title: screen.texts.accentColor
                locked: settings.themeLocked
                onLockedTapped: settings.lockedRowTapped()
                onClicked: accentSheet.open()

                ColourDot {
                    objectName: "settingsAccentDot"
                    color: settings.themeLocked ? Theme.primary : settings.accentColour
                }
            }
            SettingsRow {
                objectName: "settingsBackgroundColor"
                iconCode: 0xE3B7 // format_paint
                title: screen.texts.backgroundColor
                locked: settings.themeLocked
                onLockedTapped: settings.lockedRowTapped()
                onClicked: backgroundSheet.open()

                ColourDot {
                    objectName: "settingsBackgroundDot"
                    color: settings.customBackground ? settings.backgroundColour : Theme.background
                }
            }
            SettingsRow {
                objectName: "settingsChatBackground"
                iconCode: 0xE3F4 // photo
                title: screen.texts.chatBackground
                onClicked: chatBackgroundSheet.open()

                Image {
                    objectName: "settingsChatBackgroundThumbnail"
                    visible: settings.hasChatBackground
                    width: Theme.settingsThumbnail
                    height: Theme.settingsThumbnail
                    source: settings.chatBackground
                    sourceSize.width: Theme.settingsThumbnail
                    sourceSize.height: Theme.settingsThumbnail
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            SettingsRow {
                objectName: "settingsUnsent"
                visible: settings.unsentShown
                iconCode: settings.unsentTroubled ? 0xE002 : 0xE2C3 // warning, cloud_upload
                iconColour: settings.unsentTroubled ? Theme.error : Theme.primary
                title: settings.unsentTitle
                subtitle: settings.unsentSubtitle
                subtitleColour: settings.unsentTroubled ? Theme.error : Theme.textSecondary
                onClicked: settings.open("/settings/nicht-gespeichert")
            }
            SettingsRow {
                objectName: "settingsTheme"
                iconCode: 0xE3AE // brush
                title: screen.texts.theme
                onClicked: settings.open("/settings/themes")

                Label {
                    objectName: "settingsThemeName"
                    text: settings.themeName
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
            }
            SettingsRow {
                objectName: "settingsFontScale"
                iconCode: 0xE245 // format_size
                title: screen.texts.fontScale
                onClicked: fontScaleSheet.open()

                Label {
                    objectName: "settingsFontScaleText"
                    text: settings.fontScaleText
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
            }
            Divider {}
            SectionHeader {
                text: screen.texts.accountSecurity
            }
            SettingsRow {
                objectName: "settingsPasskey"
                iconCode: 0xE73C // fingerprint
                title: screen.texts.passkey
                subtitle: screen.texts.passkeySubtitle
                onClicked: settings.open("/settings/passkey")
            }
            SettingsRow {
                objectName: "settingsLinkedAccounts"
                iconCode: 0xE157 // link
                title: screen.texts.linkedAccounts
                onClicked: settings.open("/settings/connections")
            }
            SettingsRow {
                objectName: "settingsKeyBackup"
                iconCode: 0xE73C // key-like fingerprint
                title: screen.texts.keyBackup
                subtitle: settings.backupLocked ? screen.texts.keyBackupLocked : ""
                subtitleColour: Theme.error
                onClicked: settings.open("/security/key-backup")

                Rectangle {
                    objectName: "settingsKeyBackupDot"
                    visible: settings.backupNeedsAttention
                    width: Theme.settingsDot
                    height: Theme.settingsDot
                    radius: width / 2
                    color: Theme.error
                }
            }
            SettingsRow {
                objectName: "settingsTwoFactor"
                iconCode: 0xE32A // security
                title: screen.texts.twoFactor
                onClicked: settings.open("/security/totp")
            }
            SettingsRow {
                objectName: "settingsStorage"
                iconCode: 0xE1DB // storage
                title: screen.texts.storage
                onClicked: settings.open("/settings/storage")
            }
            SettingsRow {
                objectName: "settingsDevices"
                iconCode: 0xE1B1 // devices
                title: screen.texts.devices
                onClicked: settings.open("/security/devices")
            }
            // The session migration by hand, its key check and the developer reset.
            SettingsRow {
                objectName: "settingsUmzug"
                iconCode: 0xE8D4 // swap_horiz
                title: screen.texts.umzug
                onClicked: settings.open("/settings/umzug")
            }
            SettingsRow {
                objectName: "settingsBlockedUsers"
                iconCode: 0xE14B // block
                title: screen.texts.blockedUsers
                onClicked: settings.open("/settings/blocked-users")
            }
            SettingsRow {
                objectName: "settingsNotifications"
                iconCode: 0xE7F4 // notifications
                title: screen.texts.notifications
                onClicked: settings.open("/settings/notifications")
            }
            SettingsRow {
                objectName: "settingsPrivacy"
                iconCode: 0xE897 // lock
                title: screen.texts.privacy
                onClicked: settings.open("/settings/privacy")
            }
            SettingsRow {
                objectName: "settingsAppLock"
                visible: settings.appLockAvailable
                iconCode: 0xE899 // lock_open
                title: screen.texts.appLock
                subtitle: screen.texts.appLockSubtitle
                chevron: false
                onClicked: settings.toggleAppLock()

                Switch {
                    objectName: "settingsAppLockSwitch"
                    checked: settings.appLockOn
                    onToggled: {
                        checked = Qt.binding(() => settings.appLockOn);
                        settings.toggleAppLock();
                    }
                }
            }
            SettingsRow {
                objectName: "settingsCheckUpdates"
                iconCode: 0xE923 // system_update
                title: screen.texts.checkUpdates
                chevron: false
                onClicked: settings.checkForUpdates()
            }
            Divider {}
            SectionHeader {
                text: screen.texts.behavior
            }
            SettingsRow {
                objectName: "settingsSendOnEnter"
                iconCode: 0xE31B // keyboard_return
                title: screen.texts.sendOnEnter
                subtitle: screen.texts.sendOnEnterSubtitle
                chevron: false
                onClicked: settings.setSendOnEnter(!settings.sendOnEnter)

                Switch {
                    objectName: "settingsSendOnEnterSwitch"
                    checked: settings.sendOnEnter
                    onToggled: {
                        checked = Qt.binding(() => settings.sendOnEnter);
                        settings.setSendOnEnter(!settings.sendOnEnter);
                    }
                }
            }
            // The personal tools hub, until the tools page has a home of its own.
            AccountToolsEntries {
                Layout.fillWidth: true
                showsUnsaved: false
            }
            Divider {}
            Item {
                Layout.preferredHeight: Theme.spacingLarge
            }
            Divider {}
            ItemDelegate {
                objectName: "settingsVersion"
                Layout.fillWidth: true
                onClicked: settings.versionTapped()

                contentItem: Label {
                    objectName: "settingsVersionText"
                    horizontalAlignment: Text.AlignHCenter
                    text: settings.versionText
                    textFormat: Text.PlainText
                    color: Theme.textTertiary
                    font.pixelSize: Theme.textSmall
                }
            }
            Divider {}
            SettingsRow {
                objectName: "settingsImprint"
                iconCode: 0xE873 // description
                title: screen.texts.imprint
                onClicked: settings.open("/imprint")
            }
            SettingsRow {
                objectName: "settingsPrivacyPolicy"
                iconCode: 0xE8E8 // verified_user
                title: screen.texts.privacyPolicy
                onClicked: settings.open("/privacy")
            }
            SettingsRow {
                objectName: "settingsLicences"
                iconCode: 0xE86F // code
                title: screen.texts.licences
                onClicked: settings.openLicences()
            }
            Divider {}
            SettingsRow {
                objectName: "settingsDeleteAccount"
                iconCode: 0xE872 // delete
                iconColour: Theme.settingsDanger
                title: screen.texts.deleteAccount
                titleColour: Theme.settingsDanger
                chevronColour: Theme.settingsDanger
                onClicked: settings.open("/delete-account")
            }
        }
    }

    LanguagePicker {
        id: languagePicker
        controller: settings
    }
    AccentColorSheet {
        id: accentSheet
    }
    BackgroundColorSheet {
        id: backgroundSheet
    }
    ChatBackgroundSheet {
        id: chatBackgroundSheet
    }
    FontScaleScreen {
        id: fontScaleSheet
        texts: screen.texts
    }
}
