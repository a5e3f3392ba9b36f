pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A past round: "Runde n", the close button, and per player "name: +5".
Frame {
    id: card

    required property int round
    required property string header
    required property var entries
    required property bool editable

    signal deleteRequested
    signal entryTapped(int player)

    objectName: "pastRound_" + card.round
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "pastRoundHeader_" + card.round
                Layout.fillWidth: true
                text: card.header
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "pastRoundDelete_" + card.round
                visible: card.editable
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE5CD
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: card.deleteRequested()
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            Repeater {
                model: card.entries
                delegate: Label {
                    id: entry
                    required property var modelData
                    objectName: "pastRoundEntry_" + card.round + "_" + entry.modelData.player
                    text: entry.modelData.name + ": " + entry.modelData.text
                    textFormat: Text.PlainText
                    color: entry.modelData.negative ? Theme.error : Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    TapHandler {
                        enabled: card.editable
                        onTapped: card.entryTapped(entry.modelData.player)
                    }
                }
            }
        }
    }
}
