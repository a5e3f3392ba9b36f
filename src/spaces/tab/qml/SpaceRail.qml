pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The narrow strip of spaces and folders with the create button below; a tap opens a space or
// a folder, a long press its sheet, a drag moves a space within its level.
Item {
    id: rail

    required property SpacesPageController controller
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: rail.controller.texts

    signal spaceSheetAsked(string spaceId, string name)
    signal folderSheetAsked(string folderId, string name)

    objectName: "spaceRail"
    implicitWidth: Theme.spaceRailWidth

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        ListView {
            id: list
            objectName: "spaceRailList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.spacingSmall
            topMargin: Theme.spacingSmall
            model: rail.controller.rail

            delegate: Item {
                id: tile

                required property int index
                required property string key
                required property string spaceId
                required property string folderId
                required property string parentFolderId
                required property string name
                required property string avatarUrl
                required property bool isFolder
                required property bool expanded
                required property bool selected
                required property bool hasBadge
                required property string badgeText
                required property bool badgeAlert
                required property bool showDot
                required property bool muted
                required property bool draggable

                readonly property real size: tile.isFolder || tile.parentFolderId.length === 0 ? Theme.spaceTile : Theme.spaceTileInFolder
                // Off at first: hovered while the pointer is over the tile, pressed while a tap
                // is down on a space (a folder has no pressed state).
                property bool hovered: false
                property bool pressed: false

                objectName: "railRow_" + tile.key
                width: ListView.view ? ListView.view.width : Theme.spaceRailWidth
                height: tile.size

                Rectangle {
                    objectName: "railIndicator"
                    // Longest for the selected space, shorter while hovered.
                    visible: tile.selected || tile.hovered
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.spaceIndicatorWidth
                    height: tile.selected ? tile.size * 0.6 : tile.size * 0.3
                    radius: Theme.spaceIndicatorWidth / 2
                    color: Theme.primary
                }

                Item {
                    id: face
                    anchors.centerIn: parent
                    width: tile.size
                    height: tile.size
                    opacity: tile.selected ? 1 : (tile.hovered ? Theme.spaceHoverOpacity : Theme.spaceUnselectedOpacity)
                    scale: tile.isFolder ? 1 : (tile.pressed ? Theme.spacePressedScale : (tile.hovered ? Theme.spaceHoverScale : 1))

                    Behavior on scale {
                        NumberAnimation {
                            duration: Theme.spaceScaleMs
                            easing.type: Easing.InOutQuad
                        }
                    }

                    Rectangle {
                        visible: tile.isFolder
                        anchors.fill: parent
                        radius: Theme.radiusLarge
                        color: Theme.cardBackground

                        MaterialIcon {
                            anchors.centerIn: parent
                            // folder_open / folder
                            codePoint: tile.expanded ? 0xE2C8 : 0xE2C7
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                    }

                    UserAvatar {
                        visible: !tile.isFolder
                        anchors.centerIn: parent
                        diameter: tile.size
                        fontSize: Theme.textBody
                        name: tile.name
                        imageUrl: tile.avatarUrl
                    }

                    CountBadge {
                        objectName: "railBadge"
                        visible: tile.hasBadge
                        anchors.right: parent.right
                        anchors.top: parent.top
                        count: tile.badgeText === "99+" ? 100 : Number(tile.badgeText)
                        alert: tile.badgeAlert
                    }

                    Rectangle {
                        objectName: "railDot"
                        visible: !tile.hasBadge && tile.showDot
                        anchors.right: parent.right
                        anchors.top: parent.top
                        width: Theme.spaceActivityDot
                        height: Theme.spaceActivityDot
                        radius: Theme.spaceActivityDot / 2
                        color: Theme.primary
                    }

                    MaterialIcon {
                        objectName: "railMuted"
                        visible: tile.muted
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        // notifications_off
                        codePoint: 0xE7F6
                        color: Theme.textSecondary
                        font.pixelSize: Theme.spaceMutedMarker
                    }
                }

                // A member-chosen name: shown as plain text, never as markup.
                ToolTip {
                    id: railTip
                    objectName: "railTooltip"
                    parent: tile
                    visible: tile.hovered && tile.name.length > 0
                    delay: Theme.spaceTooltipMs
                    text: tile.name
                    contentItem: Text {
                        text: railTip.text
                        textFormat: Text.PlainText
                        font: railTip.font
                        color: railTip.palette.toolTipText
                        wrapMode: Text.Wrap
                    }
                }

                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    drag.target: tile.draggable ? dragGhost : null
                    drag.axis: Drag.YAxis
                    onClicked: {
                        if (tile.isFolder)
                            rail.controller.toggleFolder(tile.folderId);
                        else
                            rail.controller.openSpace(tile.spaceId);
                    }
                    onPressAndHold: {
                        if (tile.isFolder)
                            rail.folderSheetAsked(tile.folderId, tile.name);
                        else
                            rail.spaceSheetAsked(tile.spaceId, tile.name);
                    }
                    onEntered: tile.hovered = true
                    onExited: tile.hovered = false
                    onCanceled: tile.pressed = false
                    onPressed: {
                        tile.pressed = !tile.isFolder;
                        dragGhost.y = 0;
                    }
                    onReleased: {
                        tile.pressed = false;
                        if (!drag.active)
                            return;
                        const point = tile.mapToItem(list.contentItem, tile.width / 2, tile.height / 2 + dragGhost.y);
                        const target = list.indexAt(point.x, point.y);
                        const newIndex = target < 0 ? list.count : (target > tile.index ? target + 1 : target);
                        dragGhost.y = 0;
                        rail.controller.dropRow(tile.index, newIndex);
                    }
                }

                Item {
                    id: dragGhost
                    width: 1
                    height: 1
                }
            }
        }

        ItemDelegate {
            id: create
            objectName: "createSpaceButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.spacingSmall
            implicitWidth: Theme.spaceCreateButton
            implicitHeight: Theme.spaceCreateButton
            hoverEnabled: true
            scale: create.pressed ? Theme.spacePressedScale : (create.hovered ? Theme.spaceHoverScale : 1)
            opacity: create.pressed ? Theme.spacePressedOpacity : 1
            ToolTip.visible: create.hovered
            ToolTip.delay: Theme.spaceCreateTooltipMs
            ToolTip.text: rail.texts.createSpace
            onClicked: rail.controller.createSpace()

            contentItem: MaterialIcon {
                // add
                codePoint: 0xE145
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.primary
                font.pixelSize: Theme.iconMedium
            }
        }
    }
}
