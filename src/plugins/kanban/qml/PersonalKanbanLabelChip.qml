import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// A label of a personal card: a small chip tinted with the label's colour at 18 %, a dot and the
// name in that colour.
Rectangle {
    id: chip
    objectName: "personalKanbanLabelChip"

    property string name: ""
    property color colour: Theme.primary

    implicitWidth: chipRow.implicitWidth + 2 * Theme.spacingSmall
    implicitHeight: chipRow.implicitHeight + Theme.spacingTiny
    radius: height / 2
    color: Qt.alpha(chip.colour, 0.18)

    RowLayout {
        id: chipRow
        anchors.centerIn: parent
        spacing: Theme.spacingTiny
        Rectangle {
            implicitWidth: Theme.iconTiny / 2
            implicitHeight: Theme.iconTiny / 2
            radius: height / 2
            color: chip.colour
        }
        Label {
            objectName: "personalKanbanLabelChipName"
            text: chip.name
            textFormat: Text.PlainText
            color: chip.colour
            font.pixelSize: Theme.textCaption
        }
    }
}
