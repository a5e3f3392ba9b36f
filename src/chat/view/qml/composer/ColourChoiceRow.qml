import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The ten colours a role's colour is chosen from; the chosen one is ringed and checked. The same
// row serves other choices of colours: their own colours and names below the circles, a size of
// their own, and marks that follow each colour's lightness instead of the white ring and glow.
// Qt 6.4's qmllint takes the outer id inside the delegate for unqualified.
Flow {
    id: row

    // The chosen colour text, in any letter case.
    property string chosen
    // The colour texts offered, in order.
    property var choices: ChatIndicators.roleColourChoices
    // A name below each circle; none without.
    property var names: []
    property real circleSize: Theme.colourChoiceSize
    // The chosen ring in this colour and no glow; unchosen circles get a thin ring, and the marks
    // are dark on a light colour and light on a dark one.
    property bool contrastMarks: false
    property color contrastRing: Theme.primary

    signal picked(string colour)
    signal pickedAt(int index)

    objectName: "colourChoiceRow"
    spacing: Theme.colourChoiceSpacing

    Repeater {
        model: row.choices

        AbstractButton {
            id: circle

            required property string modelData
            required property int index
            readonly property bool light: ChatIndicators.isLightChoice(circle.modelData)
            readonly property color markColour: row.contrastMarks ? (circle.light ? Theme.settingsMarkOnLight : Theme.settingsMarkOnDark) : Theme.onBadge // qmllint disable unqualified
            readonly property string name: row.names.length > circle.index ? row.names[circle.index] : "" // qmllint disable unqualified
            readonly property bool isChosen: ChatIndicators.isChosenColour(circle.modelData, row.chosen) // qmllint disable unqualified
            readonly property color colour: ChatIndicators.parseSolidHexColour(circle.modelData)

            objectName: "colourChoice"
            implicitWidth: circle.name.length > 0 ? Math.max(row.circleSize, nameLabel.implicitWidth) : row.circleSize // qmllint disable unqualified
            implicitHeight: circle.name.length > 0 ? row.circleSize + Theme.spacingTiny + nameLabel.implicitHeight : row.circleSize // qmllint disable unqualified
            Accessible.name: circle.name.length > 0 ? circle.name : circle.modelData
            onClicked: {
                row.picked(circle.modelData); // qmllint disable unqualified
                row.pickedAt(circle.index); // qmllint disable unqualified
            }

            contentItem: Item {}

            // The circle and its name, beside the control's own parts.
            Item {
                anchors.fill: parent

                Item {
                    id: disc
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: row.circleSize // qmllint disable unqualified
                    height: row.circleSize // qmllint disable unqualified

                    // A soft glow of the chosen colour behind its circle.
                    Rectangle {
                        anchors.centerIn: parent
                        visible: circle.isChosen && !row.contrastMarks // qmllint disable unqualified
                        width: parent.width + Theme.colourChoiceGlow
                        height: width
                        radius: width / 2
                        color: ChatIndicators.withAlpha(circle.colour, Theme.colourChoiceGlowOpacity)
                    }
                    Rectangle {
                        objectName: "colourChoiceDisc"
                        anchors.fill: parent
                        radius: width / 2
                        color: circle.colour
                        border.width: circle.isChosen ? Theme.colourChoiceRing : (row.contrastMarks ? Theme.settingsDividerWidth : 0) // qmllint disable unqualified
                        border.color: !row.contrastMarks ? Theme.onBadge : circle.isChosen ? row.contrastRing : ChatIndicators.withAlpha(circle.markColour, Theme.settingsPresetMarkOpacity) // qmllint disable unqualified
                    }
                    MaterialIcon {
                        objectName: "colourChoiceCheck"
                        anchors.centerIn: parent
                        visible: circle.isChosen
                        codePoint: 0xE5CA  // check
                        color: circle.markColour
                        font.pixelSize: Theme.colourChoiceCheck
                    }
                }
                Label {
                    id: nameLabel
                    objectName: "colourChoiceName"
                    anchors.top: disc.bottom
                    anchors.topMargin: Theme.spacingTiny
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: circle.name.length > 0
                    text: circle.name
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.settingsPresetName
                }
            }
        }
    }
}
