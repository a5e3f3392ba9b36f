import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Chat

// "User blockieren?": the partner's short name and what blocking does; only a yes blocks.
Dialog {
    id: dialog

    required property ChatScreenController controller
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: dialog.controller.texts

    objectName: "blockPartnerDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.texts.blockQuestion

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        Label {
            objectName: "blockPartnerName"
            Layout.fillWidth: true
            text: dialog.controller.blockPartnerName
            textFormat: Text.PlainText
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "blockExplanation"
            Layout.fillWidth: true
            text: dialog.texts.blockExplanation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "blockCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "blockConfirm"
            text: dialog.texts.blockUser
            flat: true
            contentItem: Label {
                text: dialog.texts.blockUser
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                dialog.close();
                dialog.controller.blockPartner();
            }
        }
    }
}
