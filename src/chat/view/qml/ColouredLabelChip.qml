import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Chat

// A role's name on a tint of its colour ("#RRGGBB").
Rectangle {
    id: chip

    property string label
    property string colourText

    readonly property color colour: ChatIndicators.parseSolidHexColour(chip.colourText)

    objectName: "colouredLabelChip"
    implicitWidth: name.implicitWidth + 2 * Theme.chipPadX
    implicitHeight: name.implicitHeight
    radius: height / 2
    color: ChatIndicators.withAlpha(chip.colour, Theme.chipFillOpacity)
    border.width: 1
    border.color: ChatIndicators.withAlpha(chip.colour, Theme.chipBorderOpacity)

    Label {
        id: name
        anchors.centerIn: parent
        // A name any admin could set: shown as plain text.
        text: chip.label
        textFormat: Text.PlainText
        color: chip.colour
        font.pointSize: Theme.chipPoints
        font.weight: Font.DemiBold
    }
}
