pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Notifications

// "/settings/notifications": the reception card (only when reception has a problem), the master
// switch, the levels of direct chats, groups and space channels, the feed and reminder switches
// and the preview mode.
Page {
    id: screen

    readonly property NotificationSettingsController controller: settings
    readonly property var texts: settings.texts
    readonly property ReceptionCardState reception: settings.reception

    objectName: "notificationSettingsScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    NotificationSettingsController {
        id: settings
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            BusyIndicator {
                objectName: "notificationSettingsBusy"
                visible: settings.busy
                running: visible
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
        }
    }

    component SwitchRow: ColumnLayout {
        id: row

        property alias title: rowTitle.text
        property alias line: rowLine.text
        property alias checked: rowSwitch.checked
        property alias switchName: rowSwitch.objectName
        property bool active: true

        signal toggledTo(bool on)

        Layout.fillWidth: true
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium

            Label {
                id: rowTitle
                Layout.fillWidth: true
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Switch {
                id: rowSwitch
                enabled: row.active
                onToggled: row.toggledTo(checked)
            }
        }
        Label {
            id: rowLine
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingSmall

            Rectangle {
                id: receptionCard
                objectName: "receptionCard"
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingMedium
                visible: screen.reception.shown
                implicitHeight: cardContent.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Theme.primaryTint

                ColumnLayout {
                    id: cardContent
                    x: Theme.spacingMedium
                    y: Theme.spacingMedium
                    width: receptionCard.width - 2 * Theme.spacingMedium
                    spacing: Theme.spacingSmall

                    Label {
                        objectName: "receptionCardTitle"
                        Layout.fillWidth: true
                        text: screen.reception.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.bold: true
                    }
                    Label {
                        objectName: "receptionCardText"
                        Layout.fillWidth: true
                        text: screen.reception.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Flow {
                        Layout.fillWidth: true
                        visible: screen.reception.buttons.length > 0
                        spacing: Theme.spacingSmall

                        Repeater {
                            model: screen.reception.buttons

                            delegate: Button {
                                id: cardButton

                                required property string modelData
                                required property int index

                                objectName: "receptionCardButton" + cardButton.index
                                text: cardButton.modelData
                                flat: true
                                onClicked: screen.reception.press(cardButton.modelData)
                            }
                        }
                    }
                }
            }

            SwitchRow {
                switchName: "notificationMaster"
                title: screen.texts.master
                line: screen.texts.masterLine
                checked: settings.masterEnabled
                active: !settings.busy
                onToggledTo: on => {
                    settings.setMaster(on);
                    checked = Qt.binding(() => settings.masterEnabled);
                }
            }

            SettingsSectionHeader {
                text: screen.texts.direct
            }
            NotificationChoiceGroup {
                choiceKind: "level"
                current: settings.directLevel
                active: settings.levelsEnabled
                onChosen: value => settings.chooseDirectLevel(value)

                Repeater {
                    model: settings.levelChoices

                    delegate: NotificationLevelChoice {
                        required property var modelData
                        required property int index

                        objectName: "notificationDirect" + index
                        value: index
                        title: modelData.title
                    }
                }
            }

            SettingsSectionHeader {
                text: screen.texts.groups
            }
            NotificationChoiceGroup {
                choiceKind: "level"
                current: settings.groupLevel
                active: settings.levelsEnabled
                onChosen: value => settings.chooseGroupLevel(value)

                Repeater {
                    model: settings.levelChoices

                    delegate: NotificationLevelChoice {
                        required property var modelData
                        required property int index

                        objectName: "notificationGroup" + index
                        value: index
                        title: modelData.title
                    }
                }
            }

            SettingsSectionHeader {
                text: screen.texts.spaces
            }
            NotificationChoiceGroup {
                choiceKind: "sound"
                current: settings.spaceLevel
                active: settings.levelsEnabled
                onChosen: value => settings.chooseSpaceLevel(value)

                Repeater {
                    model: settings.spaceChoices

                    delegate: NotificationSoundChoice {
                        required property var modelData
                        required property int index

                        objectName: "notificationSpace" + index
                        value: index
                        title: modelData.title
                        subtitle: modelData.line
                    }
                }
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.spacesNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingMedium
                implicitHeight: 1
                color: Theme.divider
            }
            SettingsSectionHeader {
                text: screen.texts.feed
            }
            SwitchRow {
                switchName: "notificationFeed"
                title: screen.texts.feedSwitch
                line: screen.texts.feedLine
                checked: settings.feedEnabled
                active: settings.levelsEnabled
                onToggledTo: on => {
                    settings.setFeed(on);
                    checked = Qt.binding(() => settings.feedEnabled);
                }
            }

            SettingsSectionHeader {
                text: screen.texts.reminders
            }
            SwitchRow {
                switchName: "notificationReminders"
                title: screen.texts.remindersSwitch
                line: screen.texts.remindersLine
                checked: settings.remindersEnabled
                active: !settings.busy
                onToggledTo: on => {
                    settings.setReminders(on);
                    checked = Qt.binding(() => settings.remindersEnabled);
                }
            }

            SettingsSectionHeader {
                text: screen.texts.preview
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.previewLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            NotificationChoiceGroup {
                choiceKind: "preview"
                current: settings.previewMode
                active: !settings.busy
                onChosen: value => settings.choosePreviewMode(value)

                Repeater {
                    model: settings.previewChoices

                    delegate: NotificationPreviewChoice {
                        required property var modelData
                        required property int index

                        objectName: "notificationPreview" + index
                        value: index
                        title: modelData.title
                        example: modelData.line
                    }
                }
            }

            Label {
                objectName: "notificationFootnote"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingLarge
                text: screen.texts.footnote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textMuted
                font.pixelSize: Theme.textSmall
            }
        }
    }
}
