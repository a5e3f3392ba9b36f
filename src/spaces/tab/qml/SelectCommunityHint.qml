import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The pane while spaces exist but none is selected in the rail; it has no controls.
Item {
    id: hint

    required property SpacesPageController controller
    readonly property var texts: hint.controller.texts

    objectName: "selectCommunityHint"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(hint.width - 2 * Theme.spacingLarge, implicitWidth)
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            // people
            codePoint: 0xE7FB
            color: Theme.textFaint
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "selectCommunityTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: hint.texts.selectCommunity
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: hint.texts.createOrJoin
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }
}
