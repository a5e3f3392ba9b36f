import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.PluginViews

// One tool of the hub on a card: its icon in a box tinted with the tool's colour, its name and
// its description (at most four lines), a star in the tool's colour for a favourite, else a
// chevron; a tap opens it, a long press asks about the favourite.
ItemDelegate {
    id: tile

    required property var tool
    // The tool's own colour, else the accent colour.
    readonly property color toolColour: tile.tool.colour ? tile.tool.colour : Theme.primary

    signal opened
    signal favoriteAsked

    objectName: "toolTile_" + tool.id
    onClicked: tile.opened()
    onPressAndHold: tile.favoriteAsked()

    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.cardBackground
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        Rectangle {
            objectName: "toolTileIconBox"
            Layout.preferredWidth: ToolMetrics.tileIconBox
            Layout.preferredHeight: ToolMetrics.tileIconBox
            radius: Theme.radiusSmall
            color: Qt.alpha(tile.toolColour, 0.12)

            MirroredIcon {
                objectName: "toolTileIcon"
                anchors.centerIn: parent
                codePoint: tile.tool.icon
                mirrored: tile.tool.mirrored
                color: tile.toolColour
                font.pixelSize: Theme.iconMedium
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "toolTileTitle"
                Layout.fillWidth: true
                text: tile.tool.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Label {
                objectName: "toolTileDescription"
                Layout.fillWidth: true
                text: tile.tool.description
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                wrapMode: Text.Wrap
                maximumLineCount: ToolMetrics.cardDescriptionLines
                elide: Text.ElideRight
            }
        }
        MirroredIcon {
            objectName: tile.tool.favorite ? "toolTileStar" : "toolTileChevron"
            // star, or chevron_right
            codePoint: tile.tool.favorite ? 0xE838 : 0xE5CC
            mirrored: !tile.tool.favorite
            color: tile.tool.favorite ? tile.toolColour : Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
    }
}
