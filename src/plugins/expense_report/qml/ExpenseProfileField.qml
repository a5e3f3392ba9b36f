import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// One field of the master data with its label; the address takes two lines.
ColumnLayout {
    id: field

    required property var modelData
    readonly property string key: field.modelData.key
    readonly property string text: field.key === "address" ? area.text : line.text

    objectName: "expenseProfile_" + field.key
    spacing: Theme.spacingTiny

    Label {
        text: field.modelData.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSmall
        color: Theme.textSecondary
    }
    TextField {
        id: line
        objectName: "expenseProfileField_" + field.key
        Layout.fillWidth: true
        visible: field.key !== "address"
        text: field.modelData.text
        focus: field.key === "full_name"
        inputMethodHints: field.key === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
    }
    TextArea {
        id: area
        objectName: "expenseProfileArea_" + field.key
        Layout.fillWidth: true
        visible: field.key === "address"
        text: field.modelData.text
        wrapMode: TextEdit.Wrap
    }
}
