import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared

// "/security/devices": the account's installations, this one first, with the count of the four
// that need no confirmation; any other one is taken off the list after the question.
Page {
    id: screen

    readonly property DevicesController controller: devices

    objectName: "devicesScreen"
    title: devices.title
    background: Rectangle {
        color: Theme.background
    }

    DevicesController {
        id: devices
    }

    Component.onCompleted: devices.load()

    header: ToolBar {
        BackArrow {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.centerIn: parent
            text: screen.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: devices.loading
        visible: devices.loading
    }

    ListView {
        id: list
        objectName: "devicesList"
        anchors.fill: parent
        visible: !devices.loading
        model: devices.devices
        // Pulling down reads the list again.
        onFlickEnded: {
            if (contentY < -Theme.spacingXLarge)
                devices.load();
        }
        header: ColumnLayout {
            width: list.width // qmllint disable unqualified
            spacing: Theme.spacingSmall
            Label {
                objectName: "devicesCount"
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                text: devices.countLine // qmllint disable unqualified
                textFormat: Text.PlainText
                color: devices.limitReached ? Theme.warning : Theme.textSecondary // qmllint disable unqualified
            }
            Rectangle {
                objectName: "devicesLimit"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                visible: devices.limitReached // qmllint disable unqualified
                implicitHeight: limitRow.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.warning, Theme.tintOpacity)
                RowLayout {
                    id: limitRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    MaterialIcon {
                        codePoint: 0xE002
                        color: Theme.warning
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        Layout.fillWidth: true
                        text: devices.limitText // qmllint disable unqualified
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        delegate: ItemDelegate {
            id: row
            required property var modelData
            objectName: "deviceRow"
            width: ListView.view.width
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    codePoint: row.modelData.thisDevice ? 0xE30A : 0xE325
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
                Label {
                    objectName: "deviceTitle"
                    Layout.fillWidth: true
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                Label {
                    visible: row.modelData.thisDevice
                    text: screen.controller.thisDeviceLabel // qmllint disable unqualified
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                ToolButton {
                    objectName: "deviceRemove"
                    visible: !row.modelData.thisDevice
                    contentItem: MaterialIcon {
                        codePoint: 0xE872
                        color: Theme.warning
                        font.pixelSize: Theme.iconMedium
                    }
                    onClicked: screen.controller.remove(row.modelData.id) // qmllint disable unqualified
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.divider
            }
        }
    }

    KeyBackupPromptDialog {
        prompt: devices.prompt
    }
}
