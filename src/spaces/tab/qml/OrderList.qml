pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// The body of both reorder screens: the rows with a drag handle (pressing it drags the row at
// once; it lands where it is let go) and up and down buttons, each a drop; every drop saves the
// new order at once, with a thin bar over the list while saving. The channels' screen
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
            // How far the row is dragged from its place.
            property real dragOffset: 0
            property bool dragging: false

            objectName: "orderRow_" + row.modelData.id
            width: ListView.view ? ListView.view.width : 0
            z: row.dragging ? 1 : 0
            transform: Translate {
                y: row.dragging ? row.dragOffset : 0
            }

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
                MaterialIcon {
                    objectName: "orderHandle"
                    // drag_indicator
                    codePoint: 0xE945
                    color: row.dragging ? Theme.primary : Theme.textSecondary
                    font.pixelSize: Theme.iconMedium

                    MouseArea {
                        property real startY: 0

                        anchors.fill: parent
                        // The list does not take the drag over as a flick.
                        preventStealing: true
                        cursorShape: Qt.SizeVerCursor
                        onPressed: mouse => {
                            startY = mapToItem(null, mouse.x, mouse.y).y;
                            row.dragOffset = 0;
                            row.dragging = true;
                        }
                        onPositionChanged: mouse => row.dragOffset = mapToItem(null, mouse.x, mouse.y).y - startY
                        onCanceled: {
                            row.dragging = false;
                            row.dragOffset = 0;
                        }
                        onReleased: {
                            row.dragging = false;
                            // The place of the row's middle, counted in rows; below itself it
                            // lands after the row it was let go on.
                            const count = screen.controller.items.length;
                            const place = Math.max(0, Math.min(count - 1, row.index + Math.round(row.dragOffset / row.height)));
                            row.dragOffset = 0;
                            if (place !== row.index)
                                screen.controller.drop(row.index, place > row.index ? place + 1 : place);
                        }
                    }
                }
            }
        }
    }
}
