import QtQuick
import QtQuick.Controls
import Vynora.Shared

// A choice chip: filled with its colour while selected (label in the badge colour), else the
// card background with the label in its colour.
Button {
    id: chip

    required property color tint
    property bool selected: false

    implicitHeight: Theme.buttonHeight
    leftPadding: Theme.spacingMedium
    rightPadding: Theme.spacingMedium
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? chip.tint : Theme.cardBackground
        border.width: 1
        border.color: chip.tint
    }
    contentItem: Label {
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: chip.selected ? Theme.onBadge : chip.tint
        font.pixelSize: Theme.textSmall
        font.bold: chip.selected
    }
}
