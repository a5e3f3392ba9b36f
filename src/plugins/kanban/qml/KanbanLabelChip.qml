import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// A label of the card editor: chosen, it lies tinted in its colour with a check mark; its look
// changes over 150 ms. A tap toggles it while the user may edit.
Rectangle {
    id: chip

    property string name: ""
    property color colour: Theme.primary
    property bool selected: false
    property bool editable: false

    signal toggled

    implicitWidth: row.implicitWidth + 2 * Theme.spacingSmall
    implicitHeight: row.implicitHeight + Theme.spacingSmall
    radius: height / 2
    color: chip.selected ? Qt.alpha(chip.colour, 0.2) : Theme.background
    border.width: chip.selected ? 1.5 : 1
    border.color: chip.selected ? chip.colour : Theme.divider

    Behavior on color {
        ColorAnimation {
            duration: 150
        }
    }
    Behavior on border.color {
        ColorAnimation {
            duration: 150
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingTiny
        Rectangle {
            width: Theme.iconTiny / 2
            height: Theme.iconTiny / 2
            radius: height / 2
            color: chip.colour
        }
        Label {
            text: chip.name
            textFormat: Text.PlainText
            font.bold: chip.selected
            color: chip.selected ? chip.colour : Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        MaterialIcon {
            visible: chip.selected
            // check
            codePoint: 0xE5CA
            color: chip.colour
            font.pixelSize: Theme.iconSmall
        }
    }

    TapHandler {
        enabled: chip.editable
        onTapped: chip.toggled()
    }
}
