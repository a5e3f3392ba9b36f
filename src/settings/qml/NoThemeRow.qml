import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// "Kein Design": checked while no theme is active, with the hint on the default theme while the
// user has chosen nothing and customised no colours.
ItemDelegate {
    id: row

    property bool selected
    property string title
    property string hint

    objectName: "noThemeRow"

    contentItem: RowLayout {
        spacing: Theme.spacingLarge

        MaterialIcon {
            // format_color_reset
            codePoint: 0xE23C
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Label {
                objectName: "noThemeTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "noThemeHint"
                Layout.fillWidth: true
                visible: row.hint.length > 0
                text: row.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textTertiary
                font.pixelSize: Theme.textSmall
            }
        }
        MaterialIcon {
            objectName: "noThemeCheck"
            visible: row.selected
            // check
            codePoint: 0xE5CA
            color: Theme.primary
            font.pixelSize: Theme.iconSmall
        }
    }
}
