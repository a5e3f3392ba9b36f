import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The ten colours a role's colour is chosen from; the chosen one is ringed and checked.
// Qt 6.4's qmllint takes the outer id inside the delegate for unqualified.
Flow {
    id: row

    // The chosen colour text, in any letter case.
    property string chosen

    signal picked(string colour)

    objectName: "colourChoiceRow"
    spacing: Theme.colourChoiceSpacing

    Repeater {
        model: ChatIndicators.roleColourChoices

        AbstractButton {
            id: circle

            required property string modelData
            readonly property bool isChosen: ChatIndicators.isChosenColour(circle.modelData, row.chosen) // qmllint disable unqualified
            readonly property color colour: ChatIndicators.parseSolidHexColour(circle.modelData)

            objectName: "colourChoice"
            implicitWidth: Theme.colourChoiceSize
            implicitHeight: Theme.colourChoiceSize
            Accessible.name: circle.modelData
            onClicked: row.picked(circle.modelData) // qmllint disable unqualified

            background: Item {
                // A soft glow of the chosen colour behind its circle.
                Rectangle {
                    anchors.centerIn: parent
                    visible: circle.isChosen
                    width: parent.width + Theme.colourChoiceGlow
                    height: width
                    radius: width / 2
                    color: ChatIndicators.withAlpha(circle.colour, Theme.colourChoiceGlowOpacity)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: circle.colour
                    border.width: circle.isChosen ? Theme.colourChoiceRing : 0
                    border.color: Theme.onBadge
                }
            }
            contentItem: MaterialIcon {
                objectName: "colourChoiceCheck"
                visible: circle.isChosen
                codePoint: 0xE5CA  // check
                color: Theme.onBadge
                font.pixelSize: Theme.colourChoiceCheck
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
