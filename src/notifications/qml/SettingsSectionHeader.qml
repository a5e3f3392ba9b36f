import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// A header between groups of settings rows: its title semi-bold in the accent colour.
Label {
    Layout.fillWidth: true
    Layout.topMargin: Theme.spacingLarge
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: Theme.primary
    font.pixelSize: Theme.textSmall
    font.weight: Font.DemiBold
}
