import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The heading of a section: a small icon and the text in the secondary text colour.
RowLayout {
    id: header

    required property string text
    required property int icon

    spacing: Theme.spacingSmall
    MaterialIcon {
        codePoint: header.icon
        color: Theme.textSecondary
        font.pixelSize: Theme.iconSmall
    }
    Label {
        Layout.fillWidth: true
        text: header.text
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
        font.weight: Font.DemiBold
    }
}
