import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Shared

// The call above every screen: who calls, and the answer. Lets the screens below be used while
// no call is shown.
Item {
    id: layer

    required property CallOverlayState overlay
    required property CallProvider provider

    objectName: "callOverlay"
    visible: overlay.shown

    Pane {
        objectName: "callCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingXXLarge
        width: Math.min(Theme.dialogWidth, layer.width - 2 * Theme.spacingLarge)
        Material.elevation: 8

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingSmall

            Label {
                objectName: "callTitle"
                Layout.fillWidth: true
                text: layer.overlay.ringing ? I18n.t("Eingehender Anruf") : I18n.t("Anruf")
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "callPartner"
                Layout.fillWidth: true
                // A name any member could set: shown as plain text.
                text: layer.provider.partnerName
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            RowLayout {
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "callDecline"
                    flat: true
                    text: I18n.t("Ablehnen")
                    onClicked: layer.overlay.decline()
                }
                Button {
                    objectName: "callAccept"
                    highlighted: true
                    visible: layer.overlay.ringing
                    text: I18n.t("Annehmen")
                    onClicked: layer.overlay.accept()
                }
            }
        }
    }
}
