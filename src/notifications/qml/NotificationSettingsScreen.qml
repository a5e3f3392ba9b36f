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
                visible: Navigation.canGoBack()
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

    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingLarge
        textFormat: Text.PlainText
        color: Theme.primary
        font.pixelSize: Theme.textSmall
        font.bold: true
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

    component ChoiceList: ColumnLayout {
        id: list

        property var choices: []
        property int current: 0
        property string namePrefix: ""
        property bool active: true

        signal chosen(int index)

        Layout.fillWidth: true
        spacing: 0

        Repeater {
            model: list.choices

            delegate: RadioButton {
                id: option

                required property var modelData
                required property int index

                objectName: list.namePrefix + option.index
                Layout.fillWidth: true
                // The text places the indicator at the start; the content item shows it.
                text: option.modelData.title
                // The stored value alone decides which option is checked.
                autoExclusive: false
                checked: list.current === option.index
                // A tap while inert changes nothing: the binding shows the stored value again.
                onClicked: {
                    if (list.active)
                        list.chosen(option.index);
                    checked = Qt.binding(() => list.current === option.index);
                }

                contentItem: ColumnLayout {
                    spacing: 0

                    Label {
                        Layout.fillWidth: true
                        leftPadding: option.indicator.width + option.spacing
                        text: option.modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: list.active ? Theme.textPrimary : Theme.textMuted
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: option.modelData.line !== ""
                        leftPadding: option.indicator.width + option.spacing
                        text: option.modelData.line
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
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

            SectionTitle {
                text: screen.texts.direct
            }
            ChoiceList {
                namePrefix: "notificationDirect"
                choices: settings.levelChoices
                current: settings.directLevel
                active: settings.levelsEnabled
                onChosen: index => settings.chooseDirectLevel(index)
            }

            SectionTitle {
                text: screen.texts.groups
            }
            ChoiceList {
                namePrefix: "notificationGroup"
                choices: settings.levelChoices
                current: settings.groupLevel
                active: settings.levelsEnabled
                onChosen: index => settings.chooseGroupLevel(index)
            }

            SectionTitle {
                text: screen.texts.spaces
            }
            ChoiceList {
                namePrefix: "notificationSpace"
                choices: settings.spaceChoices
                current: settings.spaceLevel
                active: settings.levelsEnabled
                onChosen: index => settings.chooseSpaceLevel(index)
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
            SectionTitle {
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

            SectionTitle {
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

            SectionTitle {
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
            ChoiceList {
                namePrefix: "notificationPreview"
                choices: settings.previewChoices
                current: settings.previewMode
                active: !settings.busy
                onChosen: index => settings.choosePreviewMode(index)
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
