import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Notes
import Vynora.Shared
import Vynora.Ui

// The note's background colour: the six circles, the current one ringed; a tap on it again or
// "Keine" clears it. The sheet stays open after each choice.
Drawer {
    id: sheet

    required property PersonalNoteEditorController editor

    objectName: "noteColourSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingLarge
    modal: true
    background: Rectangle {
        color: Theme.sheetBackground
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall
        Label {
            text: I18n.t("Hintergrundfarbe")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Label {
            Layout.fillWidth: true
            text: I18n.t("Erneut auf dieselbe Farbe tippen schaltet sie wieder aus.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            ColorIndexPicker {
                objectName: "noteColourPicker"
                Layout.fillWidth: true
                colours: sheet.editor.palette
                selectedIndex: sheet.editor.colourIndex
                onPicked: index => sheet.editor.chooseColour(index)
            }
            Button {
                objectName: "noteColourNone"
                visible: sheet.editor.colourIndex >= 0
                flat: true
                text: I18n.t("Keine")
                onClicked: sheet.editor.chooseColour(-1)
            }
        }
    }
}
