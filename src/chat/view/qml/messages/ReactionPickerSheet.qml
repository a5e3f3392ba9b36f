import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Shared

// The reaction picker: the quick reactions, a divider and the emoji picker. A choice closes the
// sheet and is handed on; closing it without one hands on nothing.
Drawer {
    id: sheet

    signal chosen(string emoji)

    // Opens the sheet; the choice arrives through `chosen`.
    function showReactionPicker() {
        sheet.open();
    }

    function choose(emoji) {
        sheet.close();
        sheet.chosen(emoji);
    }

    objectName: "reactionPicker"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height : 0)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.reactionCardBackground
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: 0

        QuickReactionRow {
            Layout.fillWidth: true
            reactions: quickTexts.quickReactions
            tile: Theme.reactionTileBackground
            onChosen: emoji => sheet.choose(emoji)
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: Theme.reactionPickerDivider

            Rectangle {
                anchors.centerIn: parent
                width: parent.width
                height: 1
                color: Theme.reactionDivider
            }
        }
        EmojiPicker {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.emojiPickerHeight
            onPicked: emoji => sheet.choose(emoji)
        }
    }

    MessageActions {
        id: quickTexts
    }
}
