import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat
import Vynora.Elements

// The header's lower bar: the presence line of a direct chat or the encryption line of a group
// on the left, tappable to the chat's details, and the room's module tabs on the right, as many
// as fit and the rest in "Weitere Module".
Item {
    id: bar

    required property ChatScreenController controller
    // The room's modules: "id", "name", "codePoint"; a map's keys are unknown to qmllint.
    readonly property var modules: bar.controller.modules
    // The count is handed in so that the split follows the modules as well as the width.
    readonly property var split: bar.controller.moduleTabs(bar.width, bar.modules.length)

    objectName: "chatLowerBar"
    implicitHeight: bar.modules.length > 0 ? Theme.chatLowerBarTabs : Theme.chatLowerBarPlain

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "chatSubtitle"
            Layout.fillWidth: true
            Layout.fillHeight: true

            PresenceIndicator {
                objectName: "presenceSlot"
                visible: bar.controller.isDirect
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                room: bar.controller.roomInfo
            }
            Row {
                objectName: "encryptionLine"
                visible: bar.controller.showEncryptionLine
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacingSmall / 2

                EncryptionLockBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    size: Theme.chatEncryptionLock
                }
                Label {
                    objectName: "encryptionText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: I18n.t("Verschlüsselt")
                    textFormat: Text.PlainText
                    color: Theme.success
                    font.pixelSize: Theme.chatEncryptionText
                }
            }
            TapHandler {
                onTapped: bar.controller.openDetails()
            }
        }
        Repeater {
            model: bar.modules.slice(0, bar.split.shown)

            delegate: ChatHeaderButton {
                id: tab

                required property var modelData

                objectName: "moduleTab"
                codePoint: tab.modelData.codePoint
                tooltip: tab.modelData.name
                iconSize: Theme.chatTabIcon
                onClicked: bar.controller.openPlugin(tab.modelData.id) // qmllint disable unqualified
            }
        }
        ChatHeaderButton {
            id: moreModules
            objectName: "moreModules"
            visible: bar.split.inMenu > 0
            // more_horiz
            codePoint: 0xE5D3
            tooltip: I18n.t("Weitere Module")
            iconSize: Theme.chatTabIcon
            onClicked: moreMenu.popup()

            Menu {
                id: moreMenu
                Repeater {
                    model: bar.modules.slice(bar.split.shown)

                    delegate: MenuItem {
                        id: entry

                        required property var modelData

                        objectName: "moreModuleItem"
                        text: entry.modelData.name
                        onTriggered: bar.controller.openPlugin(entry.modelData.id) // qmllint disable unqualified

                        // The tool's icon before its label.
                        contentItem: Row {
                            spacing: Theme.spacingMedium

                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                codePoint: entry.modelData.codePoint
                                color: Theme.textSecondary
                                font.pixelSize: Theme.chatTabIcon
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.text
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                            }
                        }
                    }
                }
            }
        }
    }
}
