import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The full-width start button of a kit's wizard, its label beside a start icon.
Button {
    id: button

    Layout.fillWidth: true
    highlighted: true

    contentItem: RowLayout {
        spacing: Theme.spacingSmall
        Item {
            Layout.fillWidth: true
        }
        MaterialIcon {
            // play_arrow
            codePoint: 0xE037
            color: button.palette.highlightedText
            font.pixelSize: Theme.iconSmall
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            color: button.palette.highlightedText
            font: button.font
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
