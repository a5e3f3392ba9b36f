import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A large icon above a centred text.
Item {
    id: empty

    property int icon: 0
    property string text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width, Theme.readableWidth)
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            codePoint: empty.icon
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "wikiEmptyText"
            Layout.fillWidth: true
            text: empty.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }
}
