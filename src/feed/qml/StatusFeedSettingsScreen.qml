import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// "/feed/settings": the default visibility period and, per contact, whether they see the own
// status posts.
Page {
    id: screen

    readonly property FeedSettingsState settings: settingsState
    readonly property var texts: settingsState.texts

    objectName: "feedSettingsScreen"
    title: screen.texts.settingsTitle
    background: Rectangle {
        color: Theme.background
    }

    FeedSettingsState {
        id: settingsState
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "feedSettingsBack"
                visible: Navigation.depth > 1
                onClicked: Navigation.back()
                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "feedSettingsTitle"
                Layout.fillWidth: true
                text: screen.texts.settingsTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: settingsState.loading
        running: visible
    }

    Flickable {
        anchors.fill: parent
        visible: !settingsState.loading
        contentHeight: column.implicitHeight + 24
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: Theme.spacingMedium

            Label {
                Layout.leftMargin: Theme.spacingLarge
                Layout.topMargin: Theme.spacingLarge
                text: screen.texts.defaultPeriod
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Flow {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingSmall

                Repeater {
                    model: settingsState.choices

                    delegate: Button {
                        required property var modelData

                        objectName: "settingsPeriod"
                        checkable: true
                        checked: settingsState.defaultHours === modelData.hours // qmllint disable unqualified
                        text: modelData.label
                        onClicked: settingsState.chooseDefault(modelData.hours) // qmllint disable unqualified
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.textFaint
            }
            Label {
                Layout.leftMargin: Theme.spacingLarge
                text: screen.texts.whoMaySee
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Label {
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: screen.texts.whoMaySeeHint
                textFormat: Text.PlainText
                font.pixelSize: Theme.textNote
                color: Theme.textPrimary
            }
            Label {
                objectName: "settingsNoContacts"
                visible: settingsState.contacts.length === 0
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.noContacts
                textFormat: Text.PlainText
                color: Theme.textPrimary
            }
            Repeater {
                model: settingsState.contacts

                delegate: RowLayout {
                    id: contactRow

                    required property var modelData

                    objectName: "settingsContact"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    spacing: Theme.spacingMedium

                    UserAvatar {
                        diameter: 40
                        name: contactRow.modelData.name
                        userId: contactRow.modelData.userId
                        imageUrl: contactRow.modelData.avatar
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: contactRow.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: contactRow.modelData.shortId
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    Switch {
                        objectName: "settingsContactSwitch"
                        checked: contactRow.modelData.visible
                        onToggled: settingsState.setContactVisible(contactRow.modelData.userId, checked) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
