pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// A card of the board: its title, its labels and, when set, the estimate and the due date. The
// dragged copy under the pointer lies raised on the board.
Rectangle {
    id: tile

    property string title: ""
    property var labels: []
    property string estimate: ""
    property string due: ""
    property bool dragged: false

    implicitHeight: content.implicitHeight + 2 * Theme.spacingSmall
    radius: tile.dragged ? Theme.radiusLarge : Theme.radiusSmall
    color: Theme.cardBackground
    border.width: 1
    border.color: tile.dragged ? Theme.primary : Theme.divider

    ColumnLayout {
        id: content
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
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    width: chipText.implicitWidth + 2 * Theme.spacingSmall
                    height: chipText.implicitHeight + Theme.spacingTiny
                    radius: height / 2
                    color: Qt.alpha(chip.modelData.colour, 0.2)
                    Label {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.name
                        textFormat: Text.PlainText
                        color: chip.modelData.colour
                        font.pixelSize: Theme.textCaption
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: tile.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        RowLayout {
            Layout.fillWidth: true
            visible: tile.estimate !== "" || tile.due !== ""
            spacing: Theme.spacingSmall
            Label {
                visible: tile.estimate !== ""
                text: tile.estimate + " h"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textCaption
            }
            Label {
                visible: tile.due !== ""
                text: tile.due
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textCaption
            }
        }
    }
}
