import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// One member of the workload page: his initial and name, his open hours, a bar full at two weeks
// of lead time (or at 40 open hours without a weekly profile) and the line with cards and lead.
// The properties are the rows of KanbanWorkloadController.tiles. An overloaded member (more than two weeks) shows in the error colour.
Rectangle {
    id: tile

    required property string name
    required property string initial
    required property string hours
    required property real bar
    required property string line
    required property bool overloaded
    readonly property color accent: tile.overloaded ? Theme.error : Theme.primary

    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Theme.cardBackground
    border.width: 1
    border.color: Theme.divider

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Rectangle {
                Layout.preferredWidth: Theme.iconSmall
                Layout.preferredHeight: Theme.iconSmall
                radius: height / 2
                color: tile.accent
                Label {
                    anchors.centerIn: parent
                    text: tile.initial
                    textFormat: Text.PlainText
                    color: Theme.onBadge
                    font.pixelSize: Theme.textSmall
                }
            }
            Label {
                Layout.fillWidth: true
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "kanbanWorkloadHours"
                text: tile.hours
                textFormat: Text.PlainText
                color: tile.accent
                font.pixelSize: Theme.textBody
            }
        }
        ProgressBar {
            id: progress
            objectName: "kanbanWorkloadBar"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: tile.bar
            contentItem: Item {
                implicitHeight: Theme.spacingTiny
                Rectangle {
                    width: progress.visualPosition * parent.width
                    height: parent.height
                    radius: height / 2
                    color: tile.accent
                }
            }
            background: Rectangle {
                implicitHeight: Theme.spacingTiny
                radius: height / 2
                color: Qt.alpha(tile.accent, Theme.tintOpacity)
            }
        }
        Label {
            objectName: "kanbanWorkloadLine"
            Layout.fillWidth: true
            text: tile.line
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: tile.overloaded ? Theme.error : Theme.textMuted
            font.pixelSize: Theme.textSmall
        }
    }
}
