import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One article in a section or among the hits: the title on one line, the first line of its text
// on at most two, an arrow at the end.
ItemDelegate {
    id: tile

    required property string articleKey
    required property string articleTitle
    required property string firstLine

    objectName: "wikiArticle_" + tile.articleKey
    width: parent ? parent.width : implicitWidth
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    contentItem: RowLayout {
        spacing: Theme.spacingSmall
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            Label {
                Layout.fillWidth: true
                text: tile.articleTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                visible: tile.firstLine.length > 0
                text: tile.firstLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        MaterialIcon {
            // chevron_right
            codePoint: 0xE5CC
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
    }
}
