import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The bottom sheet of the trip's editors: its title, then the editor's fields, scrolling when
// they do not fit; a press outside or the back gesture closes it without an answer.
Popup {
    id: sheet

    property string title
    // While a picker of the sheet stands over it, a press there is no press outside the sheet.
    property bool picking: false
    default property alias content: fields.data

    parent: Overlay.overlay
    x: 0
    y: (parent ? parent.height : Theme.windowHeight) - sheet.height
    width: parent ? parent.width : Theme.dialogWidth
    height: Math.min(fields.implicitHeight + 3 * Theme.spacingLarge + heading.implicitHeight, (parent ? parent.height : Theme.windowHeight) * 0.9)
    padding: 0
    modal: true
    // The back key reaches the sheet first.
    focus: true
    closePolicy: sheet.picking ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        contentHeight: heading.implicitHeight + Theme.spacingMedium + fields.implicitHeight
        clip: true
        Label {
            id: heading
            width: parent.width
            text: sheet.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.Bold
        }
        ColumnLayout {
            id: fields
            y: heading.implicitHeight + Theme.spacingMedium
            width: parent.width
            spacing: Theme.spacingMedium
        }
    }
}
