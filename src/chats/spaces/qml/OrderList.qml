pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// The body of both reorder screens: the rows with up and down buttons (each a drop); every drop
// saves the new order at once, with a thin bar over the list while saving. The channels' screen
// names their section in a slim bar under the title.
Page {
    id: screen

    required property OrderScreenController controller
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: screen.controller.texts

    title: screen.controller.title
    background: Rectangle {
        color: Theme.background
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
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Rectangle {
        id: sectionBar
        objectName: "orderSectionBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: !screen.controller.ordersSections
        height: visible ? sectionLabel.implicitHeight + 2 * Theme.spacingSmall : 0
        color: Theme.surface

        Label {
            id: sectionLabel
            objectName: "orderSectionName"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.spacingMedium
            anchors.rightMargin: Theme.spacingMedium
            text: screen.controller.sectionName.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
            font.letterSpacing: Theme.sectionLetterSpacing
        }
    }

    ProgressBar {
        objectName: "orderSaving"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: sectionBar.bottom
        z: 1
        height: 2
        indeterminate: true
        visible: screen.controller.busy
    }

    ListView {
        objectName: "orderList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: sectionBar.bottom
        anchors.bottom: parent.bottom
        clip: true
        model: screen.controller.items

        delegate: ItemDelegate {
            id: row

            required property int index
            required property var modelData

            objectName: "orderRow_" + row.modelData.id
            width: ListView.view ? ListView.view.width : 0

            contentItem: RowLayout {
                MaterialIcon {
                    // sections: lock or folder; channels: tag
                    codePoint: !screen.controller.ordersSections ? 0xE9EF : row.modelData.restricted ? 0xE897 : 0xE2C7
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "orderUp"
                    enabled: row.index > 0
                    onClicked: screen.controller.drop(row.index, row.index - 1)

                    contentItem: MaterialIcon {
                        // arrow_upward
                        codePoint: 0xE5D8
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
                ToolButton {
                    objectName: "orderDown"
                    enabled: row.index + 1 < screen.controller.items.length
                    // Dropped after the next row.
                    onClicked: screen.controller.drop(row.index, row.index + 2)

                    contentItem: MaterialIcon {
                        // arrow_downward
                        codePoint: 0xE5DB
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
        }
    }
}
