import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One backlog item: its priority's icon, title, one line of description and, where present, the
// estimate, the points, the assignee's chip and the kanban mark. A tap opens the editor; a long
// press offers the sprints.
ItemDelegate {
    id: card

    required property string key
    required property string title
    required property string description
    required property string hours
    required property int points
    required property color colour
    required property string chip
    required property string chipName
    required property bool linked

    signal open
    signal hold

    objectName: "sprintItem_" + card.key
    onClicked: card.open()
    onPressAndHold: card.hold()
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        MaterialIcon {
            // flag
            codePoint: 0xE153
            color: card.colour
            font.pixelSize: Theme.iconSmall
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                visible: card.description !== ""
                text: card.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        Label {
            objectName: "sprintItemHours_" + card.key
            visible: card.hours !== ""
            text: card.hours
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Label {
            visible: card.points > 0
            leftPadding: Theme.spacingSmall
            rightPadding: Theme.spacingSmall
            topPadding: Theme.spacingTiny / 2
            bottomPadding: Theme.spacingTiny / 2
            text: card.points
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textCaption
            background: Rectangle {
                radius: height / 2
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
            }
        }
        MemberChip {
            visible: card.chip !== ""
            text: card.chip
            name: card.chipName
        }
        MaterialIcon {
            objectName: "sprintItemKanban_" + card.key
            visible: card.linked
            // view_kanban
            codePoint: 0xEB7F
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
    }
}
