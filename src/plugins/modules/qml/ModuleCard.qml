pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One module of a space as a card: its icon, name and description, and a trailing part (a
// chevron, a switch or an add icon).
ItemDelegate {
    id: card

    required property var module
    property int descriptionLines: 1
    // What closes the row: a chevron, a switch or an add icon.
    default property alias trailing: trailingSlot.data

    rightPadding: trailingSlot.width + 2 * Theme.spacingMedium

    contentItem: RowLayout {
        spacing: Theme.spacingMedium

        MaterialIcon {
            codePoint: card.module.codePoint
            color: Theme.primary
            font.pixelSize: Theme.iconMedium
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Label {
                Layout.fillWidth: true
                text: card.module.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                text: card.module.description
                textFormat: Text.PlainText
                elide: Text.ElideRight
                wrapMode: card.descriptionLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: card.descriptionLines
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }

    Item {
        id: trailingSlot
        anchors.right: card.right
        anchors.rightMargin: Theme.spacingMedium
        anchors.verticalCenter: card.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
