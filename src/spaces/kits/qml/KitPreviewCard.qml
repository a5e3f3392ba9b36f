pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A section of a kit's preview: its name, one line per channel and, for the club kit, the role.
KitCard {
    id: card

    required property string title
    required property var channels
    property string role

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall
        MaterialIcon {
            // folder
            codePoint: 0xE2C7
            color: Theme.primary
            font.pixelSize: Theme.iconSmall
        }
        Label {
            objectName: "kitPreviewTitle"
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textBody
            font.weight: Font.Bold
            color: Theme.textPrimary
        }
    }
    Repeater {
        model: card.channels
        delegate: RowLayout {
            id: channel
            required property string modelData
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingMedium
            spacing: Theme.spacingSmall
            MaterialIcon {
                // chat_bubble_outline
                codePoint: 0xE0CB
                color: Theme.textMuted
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "kitPreviewChannel"
                Layout.fillWidth: true
                text: channel.modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textBody
                color: Theme.textSecondary
            }
        }
    }
    Label {
        objectName: "kitPreviewRole"
        Layout.fillWidth: true
        visible: card.role.length > 0
        text: card.role
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSmall
        color: Theme.textMuted
    }
}
