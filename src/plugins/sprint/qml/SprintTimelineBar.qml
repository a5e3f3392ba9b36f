import QtQuick
import QtQuick.Controls
import Vynora.Shared

// One dated sprint on the timeline: filled and outlined in its status's colour (the error outline
// when overbooked), the done points' share filled from the left, the name and the planned against
// available hours. A tap opens the sprint's detail.
Rectangle {
    id: bar

    required property string key
    required property string name
    required property string status
    required property real progress
    required property string text
    required property bool overbooked

    readonly property color tone: bar.status === "active" ? Theme.primary : (bar.status === "done" ? Theme.textMuted : Theme.textSecondary)
    readonly property real fillOpacity: 0.18
    readonly property real outlineOpacity: 0.5
    readonly property real pointsOpacity: 0.25

    signal open

    objectName: "timelineBar_" + bar.key
    radius: Theme.radiusSmall
    color: Qt.alpha(bar.tone, bar.fillOpacity)
    border.width: bar.overbooked ? 1.5 : 1
    border.color: bar.overbooked ? Theme.error : Qt.alpha(bar.tone, bar.outlineOpacity)
    clip: true

    Rectangle {
        objectName: "timelineBarPoints_" + bar.key
        visible: bar.progress > 0
        width: bar.width * Math.min(1, Math.max(0, bar.progress))
        height: bar.height
        radius: bar.radius
        color: Qt.alpha(bar.tone, bar.pointsOpacity)
    }
    Column {
        x: Theme.spacingSmall
        width: bar.width - 2 * Theme.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
        Label {
            width: parent.width
            text: bar.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textPrimary
            font.pixelSize: Theme.textSmall
            font.bold: true
        }
        Label {
            objectName: "timelineBarText_" + bar.key
            width: parent.width
            visible: bar.text !== ""
            text: bar.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: bar.overbooked ? Theme.error : Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }
    TapHandler {
        onTapped: bar.open()
    }
}
