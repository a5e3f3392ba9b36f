import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One switch of a space's details page: a leading icon, the title and the explanatory line, and
// the switch. `toggledTo` says what the user chose; the owner writes it and binds `checked` again.
RowLayout {
    id: row

    property int codePoint
    property alias title: rowTitle.text
    property alias line: rowLine.text
    property alias checked: rowSwitch.checked
    property alias switchName: rowSwitch.objectName
    property bool active: true
    property color iconColour: Theme.primary

    signal toggledTo(bool on)

    Layout.fillWidth: true
    spacing: Theme.spacingMedium

    MaterialIcon {
        Layout.alignment: Qt.AlignTop
        codePoint: row.codePoint
        color: row.iconColour
        font.pixelSize: Theme.iconMedium
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0

        Label {
            id: rowTitle
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Label {
            id: rowLine
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }
    Switch {
        id: rowSwitch
        // Beside the title, like the icon: a row whose wrapped line is measured late stays taller
        // than its text for a moment, and a centred switch then stands beside the next row.
        Layout.alignment: Qt.AlignTop
        enabled: row.active
        onToggled: row.toggledTo(checked)
    }
}
