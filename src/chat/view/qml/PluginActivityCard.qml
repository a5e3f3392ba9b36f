import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// A member's activity in a room tool, as one centred line: avatar, the tool's icon and
// "<name> hat <tool> bearbeitet". A type without a registered tool leaves the card empty.
Item {
    id: card

    property string senderId
    property string senderName
    property string avatarUrl
    property string toolName
    property int toolIcon

    objectName: "pluginActivityCard"
    implicitHeight: box.height + 2 * Theme.spacingSmall
    height: implicitHeight

    Item {
        id: box
        anchors.centerIn: parent
        visible: card.toolName !== ""
        width: Math.min(line.implicitWidth + 2 * Theme.spacingMedium, card.width - 2 * Theme.spacingLarge)
        height: line.implicitHeight + 2 * Theme.spacingSmall

        Rectangle {
            anchors.fill: parent
            radius: Theme.messageListPillRadius
            color: Theme.messageListCard
            opacity: Theme.messageListToolCardOpacity
        }
        Row {
            id: line
            anchors.centerIn: parent
            width: Math.min(implicitWidth, box.width - 2 * Theme.spacingMedium)
            spacing: Theme.spacingSmall

            UserAvatar {
                anchors.verticalCenter: parent.verticalCenter
                diameter: Theme.messageListToolAvatar
                fontSize: Theme.textCaption
                imageUrl: card.avatarUrl
                name: card.senderName
                userId: card.senderId
            }
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: card.toolIcon
                color: Theme.primary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "pluginActivityText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, line.width - x)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                text: I18n.pick({"de": card.senderName + " hat " + card.toolName + " bearbeitet",
                                    "en": card.senderName + " edited " + card.toolName,
                                    "nl": card.senderName + " heeft " + card.toolName + " bewerkt",
                                    "fr": card.senderName + " a modifié " + card.toolName,
                                    "es": card.senderName + " editó " + card.toolName,
                                    "it": card.senderName + " ha modificato " + card.toolName,
                                    "pt": card.senderName + " editou " + card.toolName})
            }
        }
    }
}
