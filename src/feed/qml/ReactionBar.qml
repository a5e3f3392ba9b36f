import QtQuick
import QtQuick.Controls
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// The reactions under a post or a comment: one chip per key (a tap takes the own reaction back
// or adds one, a long press shows who reacted), the add button with the chat's emoji picker and,
// under a post, the reply button.
Flow {
    id: bar

    required property StatusFeedController feed
    required property string eventId
    required property var reactions
    property bool withReply: false
    property bool compact: false
    readonly property var texts: feed.texts

    signal replyRequested

    objectName: "reactionBar"
    spacing: Theme.reactionChipSpacing

    Repeater {
        model: bar.reactions

        delegate: Rectangle {
            id: chip

            required property var modelData

            objectName: "reactionChip"
            width: chipLabel.implicitWidth + 16
            height: chipLabel.implicitHeight + 6
            radius: height / 2
            color: chip.modelData.own ? Qt.alpha(Theme.primary, 0.18) : Theme.surface
            border.width: 0.5
            border.color: chip.modelData.own ? Theme.primary : Qt.alpha(Theme.textFaint, 0.4)

            Label {
                id: chipLabel
                anchors.centerIn: parent
                text: chip.modelData.key + " " + chip.modelData.count
                textFormat: Text.PlainText
                font.pixelSize: Theme.textNote
                color: Theme.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: bar.feed.toggleReaction(bar.eventId, chip.modelData.key) // qmllint disable unqualified
                onPressAndHold: reactors.showFor(bar.feed.reactorsOf(bar.eventId)) // qmllint disable unqualified
            }
        }
    }

    ToolButton {
        objectName: "reactionAddButton"
        padding: Theme.reactionChipPadding
        ToolTip.text: bar.texts.reactions
        ToolTip.visible: hovered
        onClicked: picker.showReactionPicker()
        contentItem: MaterialIcon {
            // add_reaction
            codePoint: 0xEE49
            color: Theme.textSecondary
            font.pixelSize: bar.compact ? Theme.textLarge : Theme.textTitle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    ToolButton {
        objectName: "replyButton"
        visible: bar.withReply
        padding: Theme.reactionChipPadding
        ToolTip.text: bar.texts.reply
        ToolTip.visible: hovered
        onClicked: bar.replyRequested()
        contentItem: MaterialIcon {
            // reply
            codePoint: 0xE528
            color: Theme.textSecondary
            font.pixelSize: Theme.textTitle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    ReactionPickerSheet {
        id: picker
        parent: Overlay.overlay
        onChosen: emoji => bar.feed.addReaction(bar.eventId, emoji)
    }

    ReactorsSheet {
        id: reactors
        parent: Overlay.overlay
    }
}
