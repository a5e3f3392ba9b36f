import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.PluginViews

// The favourite tools as a narrow column of icon buttons beside the chat list: a tap opens the
// tool, dragging an entry reorders the favourites.
Item {
    id: rail

    readonly property FavoritesRailController controller: railController
    // The entry being dragged and where it would land.
    property int dragFrom: -1
    property int dragTo: -1

    objectName: "favoritesRail"
    implicitWidth: ToolMetrics.railWidth
    visible: railController.entries.length > 0

    FavoritesRailController {
        id: railController
    }

    // Ends a drag of the entry at `from` over the place `to` (counted before the move).
    function drop(from, to) {
        rail.dragFrom = -1;
        rail.dragTo = -1;
        if (from >= 0 && to >= 0)
            railController.move(from, to);
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingSmall
        spacing: Theme.spacingSmall

        Rectangle {
            objectName: "favoritesRailDivider"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            Layout.preferredHeight: Theme.badgeBorder
            visible: railController.entries.length > 0
            color: Theme.divider
        }

        ListView {
            id: entries
            objectName: "favoritesRailEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            interactive: false
            spacing: Theme.spacingSmall
            model: railController.entries

            delegate: Item {
                id: slot

                required property int index
                required property var modelData

                objectName: "favoritesRailEntry_" + modelData.id
                width: entries.width // qmllint disable unqualified
                height: ToolMetrics.railButton

                ToolButton {
                    id: button
                    objectName: "favoritesRailButton_" + slot.modelData.id
                    width: ToolMetrics.railButton
                    height: ToolMetrics.railButton
                    x: (slot.width - width) / 2
                    ToolTip.text: slot.modelData.title
                    ToolTip.visible: hovered && !Drag.active
                    ToolTip.delay: ToolMetrics.railTooltipDelay

                    Drag.active: dragArea.drag.active
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    contentItem: MirroredIcon {
                        codePoint: slot.modelData.icon
                        mirrored: slot.modelData.mirrored
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }

                    Behavior on y {
                        enabled: !button.Drag.active
                        NumberAnimation {
                            duration: ToolMetrics.dragAnimationMs
                        }
                    }

                    MouseArea {
                        id: dragArea
                        anchors.fill: parent
                        drag.target: button
                        drag.axis: Drag.YAxis
                        // A tap without a drag reaches the button.
                        onClicked: railController.open(slot.modelData.id) // qmllint disable unqualified
                        onPressed: rail.dragFrom = slot.index // qmllint disable unqualified
                        onPositionChanged: {
                            if (!drag.active)
                                return;
                            const centre = button.mapToItem(entries.contentItem, 0, button.height / 2).y; // qmllint disable unqualified
                            rail.dragTo = Math.max(0, Math.round(centre / (slot.height + entries.spacing))); // qmllint disable unqualified
                        }
                        onReleased: {
                            const moved = drag.active || rail.dragTo >= 0; // qmllint disable unqualified
                            const from = rail.dragFrom; // qmllint disable unqualified
                            const to = rail.dragTo >= from ? rail.dragTo + 1 : rail.dragTo; // qmllint disable unqualified
                            button.y = 0;
                            if (moved)
                                rail.drop(from, to); // qmllint disable unqualified
                            else
                                rail.drop(-1, -1); // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }
}
