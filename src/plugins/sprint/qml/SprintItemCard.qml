import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// An item inside a sprint: its priority's icon, the title (struck through when done), its hours
// in the sprint, the points, the assignee's chip, a mark when it is planned in more than one
// sprint and, while the sprint runs, the status button. A tap opens the editor.
ItemDelegate {
    id: card

    required property string key
    required property string title
    required property bool done
    required property color colour
    required property string hours
    required property int points
    required property string chip
    required property string chipName
    required property bool multi
    required property string status
    property bool active: false

    signal open
    signal cycle

    objectName: "sprintDetailItem_" + card.key
    onClicked: card.open()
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
        Label {
            objectName: "sprintDetailItemTitle_" + card.key
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.strikeout: card.done
            color: card.done ? Theme.textMuted : Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Label {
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
        ToolButton {
            objectName: "sprintDetailItemMulti_" + card.key
            visible: card.multi
            focusPolicy: Qt.NoFocus
            ToolTip.visible: hovered
            ToolTip.text: I18n.t("In mehreren Sprints geplant")
            onClicked: card.open()
            contentItem: MaterialIcon {
                // info_outline
                codePoint: 0xE88F
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        ToolButton {
            objectName: "sprintDetailItemStatus_" + card.key
            visible: card.active
            ToolTip.visible: hovered
            ToolTip.text: I18n.t("Status ändern")
            onClicked: card.cycle()
            contentItem: MaterialIcon {
                // radio_button_unchecked, timelapse, check_circle
                codePoint: card.status === "done" ? 0xE86C : (card.status === "doing" ? 0xE422 : 0xE836)
                color: card.status === "done" ? Theme.success : Theme.primary
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
