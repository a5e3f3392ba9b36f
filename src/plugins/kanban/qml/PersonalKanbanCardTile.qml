pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Kanban
import Vynora.Shared

// A card of the personal board: its labels, the title in bold and, when set, the description in
// two lines at most. A tap opens it; held for half a second it is dragged, and the tile tells
// where the pointer goes until it is let go.
Rectangle {
    id: tile

    property string title: ""
    property string description: ""
    property var labels: []
    property bool dragged: false
    property bool holding: false

    signal opened
    signal dragBegan(Item source, real x, real y)
    signal dragMoved(Item source, real x, real y)
    signal dragFinished

    implicitHeight: tileContent.implicitHeight + 2 * Theme.spacingSmall
    radius: Theme.radiusSmall
    color: Theme.cardBackground
    border.width: 1
    border.color: tile.dragged ? Theme.primary : Theme.divider

    function finishHold() {
        if (!tile.holding)
            return;
        tile.holding = false;
        tile.dragFinished();
    }

    ColumnLayout {
        id: tileContent
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingSmall
        spacing: Theme.spacingTiny

        Flow {
            Layout.fillWidth: true
            visible: tile.labels.length > 0
            spacing: Theme.spacingTiny
            Repeater {
                model: tile.labels
                delegate: PersonalKanbanLabelChip {
                    required property var modelData
                    name: modelData.name
                    colour: modelData.colour
                }
            }
        }
        Label {
            objectName: "personalKanbanCardTitle"
            Layout.fillWidth: true
            text: tile.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Label {
            objectName: "personalKanbanCardDescription"
            Layout.fillWidth: true
            visible: tile.description !== ""
            text: tile.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    MouseArea {
        id: holdArea
        anchors.fill: parent
        enabled: !tile.dragged
        pressAndHoldInterval: 500
        preventStealing: tile.holding
        onClicked: {
            if (!tile.holding)
                tile.opened();
        }
        onPressAndHold: mouse => {
            tile.holding = true;
            tile.dragBegan(holdArea, mouse.x, mouse.y);
        }
        onPositionChanged: mouse => {
            if (tile.holding)
                tile.dragMoved(holdArea, mouse.x, mouse.y);
        }
        onReleased: tile.finishHold()
        onCanceled: tile.finishHold()
    }
}
