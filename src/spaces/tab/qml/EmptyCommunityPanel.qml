import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// The panel's body for a space without a visible section or channel; those who may add
// children get "Channel erstellen".
Item {
    id: empty

    required property SpacesPageController controller
    readonly property var texts: empty.controller.texts

    objectName: "emptyCommunityPanel"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(empty.width - 2 * Theme.spacingLarge, implicitWidth)
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            // list
            codePoint: 0xE896
            color: Theme.textFaint
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "emptyPanelTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.texts.noSections
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.texts.noChannels
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            id: createChannelButton

            objectName: "emptyPanelCreateChannel"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            visible: empty.controller.mayManageChildren
            highlighted: true
            onClicked: empty.controller.addMenuAction("createChannel")

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // add
                    codePoint: 0xE145
                    color: createChannelButton.Material.primaryHighlightedTextColor
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    text: empty.texts.createChannel
                    textFormat: Text.PlainText
                    color: createChannelButton.Material.primaryHighlightedTextColor
                    font.pixelSize: Theme.textBody
                }
            }
        }
    }
}
