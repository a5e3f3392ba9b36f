import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// One row of the place dialog: a section or a channel with its icon, its name and the line that
// tells where the board hangs now or what choosing a section means. Disabled rows do not react.
ItemDelegate {
    id: tile

    // {"kind", "id", "isChannel", "name", "current", "enabled", "indented", "secondLine"}
    required property var row

    readonly property bool isSection: tile.row.kind === "section"

    signal picked(string placeId)

    objectName: "boardPlaceTile"
    enabled: tile.row.enabled
    leftPadding: tile.row.indented ? Theme.spacingXLarge : Theme.spacingMedium
    topPadding: tile.isSection ? Theme.spacingMedium : Theme.spacingSmall
    onClicked: tile.picked(tile.row.id)

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        MaterialIcon {
            // A folder for a section, a hash for a channel.
            codePoint: tile.isSection ? 0xE2C7 : 0xE9EF
            font.pixelSize: tile.isSection ? Theme.iconMedium : Theme.iconSmall
            color: tile.row.enabled ? Theme.primary : Theme.textMuted
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: tile.row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textBody
                font.weight: tile.isSection ? Font.DemiBold : Font.Normal
                color: tile.row.enabled ? Theme.textPrimary : Theme.textMuted
            }
            Label {
                objectName: "boardPlaceTileLine"
                Layout.fillWidth: true
                visible: tile.row.secondLine.length > 0
                text: I18n.t(tile.row.secondLine)
                font.pixelSize: Theme.textCaption
                color: Theme.textMuted
            }
        }
    }
}
