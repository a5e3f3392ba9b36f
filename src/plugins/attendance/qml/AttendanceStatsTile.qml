import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Shared

// One member's numbers: the letter badge, the name over a bar filled to present / total, and
// "3/5" over "60%".
ItemDelegate {
    id: tile

    required property string key
    required property string name
    required property string letter
    required property real ratio
    required property string count
    required property string percent

    objectName: "attendanceStatsTile_" + tile.key
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        Rectangle {
            implicitWidth: Theme.avatarRow
            implicitHeight: Theme.avatarRow
            radius: height / 2
            color: Qt.alpha(Theme.primary, Theme.tintOpacity)
            Label {
                anchors.centerIn: parent
                text: tile.letter
                textFormat: Text.PlainText
                font.weight: Font.Bold
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Label {
                objectName: "attendanceStatsName"
                Layout.fillWidth: true
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            ProgressBar {
                Layout.fillWidth: true
                from: 0
                to: 1
                value: tile.ratio
            }
        }
        ColumnLayout {
            spacing: 0
            Label {
                objectName: "attendanceStatsCount"
                Layout.alignment: Qt.AlignRight
                text: tile.count
                textFormat: Text.PlainText
                font.weight: Font.Bold
            }
            Label {
                objectName: "attendanceStatsPercent"
                Layout.alignment: Qt.AlignRight
                text: tile.percent
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
    }
}
