pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared

// A game of a list: the title, "n R", the players' totals in ranking order and, with the right,
// "Löschen" at once, without asking.
ItemDelegate {
    id: card

    required property string key
    required property string title
    required property string roundsText
    required property var chips
    required property bool canDelete

    signal openRequested
    signal deleteRequested

    objectName: "gameListCard_" + card.key
    padding: Theme.spacingMedium
    onClicked: card.openRequested()
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall
        RowLayout {
            Layout.fillWidth: true
            MaterialIcon {
                // sports_esports
                codePoint: 0xEA28
                color: Theme.primary
                font.pixelSize: Theme.iconMedium
            }
            Label {
                objectName: "gameListTitle_" + card.key
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
            }
            Label {
                objectName: "gameListRounds_" + card.key
                text: card.roundsText
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            MaterialIcon {
                // chevron_right
                codePoint: 0xE5CC
                color: Theme.textSecondary
                font.pixelSize: Theme.iconMedium
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: card.chips
                // No id here: the row is the card's content item, which a control builds late.
                delegate: PlayerTotalChip {
                    required property var modelData
                    required property int index
                    objectName: "gameListChip_" + card.key + "_" + index
                    name: modelData.name
                    total: modelData.total
                    leader: modelData.leader
                }
            }
        }
        Button {
            objectName: "gameListDelete_" + card.key
            Layout.alignment: Qt.AlignRight
            visible: card.canDelete
            flat: true
            text: PluginLabels.remove()
            contentItem: Label {
                text: PluginLabels.remove()
                textFormat: Text.PlainText
                color: Theme.error
                font.pixelSize: Theme.textSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: card.deleteRequested()
        }
    }
}
