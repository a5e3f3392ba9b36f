import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// qmllint disable unqualified
// (qmllint of Qt 6.4 does not resolve this file's ids from inside the buttons of its delegates)

// The six quick reactions evenly spaced, each on a tile, optionally followed by the button
// that opens the full picker.
RowLayout {
    id: quick

    property var reactions: []
    property color tile: Theme.reactionCardBackground
    property bool showsMore: false

    signal chosen(string emoji)
    signal moreRequested

    spacing: Theme.spacingSmall

    Repeater {
        model: quick.reactions

        AbstractButton {
            id: reaction
            required property string modelData

            objectName: "quickReaction"
            Layout.fillWidth: true
            implicitHeight: Theme.reactionQuickTile
            onClicked: quick.chosen(reaction.modelData)
            background: Rectangle {
                radius: Theme.reactionChipRadius
                color: quick.tile
            }
            contentItem: Text {
                text: reaction.modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pointSize: Theme.reactionQuickPoints
            }
        }
    }
    AbstractButton {
        objectName: "quickReactionMore"
        visible: quick.showsMore
        Layout.fillWidth: true
        implicitHeight: Theme.reactionQuickTile
        onClicked: quick.moreRequested()
        background: Rectangle {
            radius: Theme.reactionChipRadius
            color: quick.tile
        }
        contentItem: MaterialIcon {
            codePoint: 0xE7F0 // add_reaction
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
    }
}
