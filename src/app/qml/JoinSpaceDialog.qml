import QtQuick
import QtQuick.Controls
import Vynora.App
import Vynora.Ui
import Vynora.Shared

// The question before a link joins a space: it names the space, and only "Beitreten" joins.
Item {
    id: layer

    required property JoinPrompt prompt

    // Opened and closed by the question; a binding would break when Escape closes the dialog.
    readonly property bool asking: prompt.open
    onAskingChanged: {
        if (asking)
            dialog.open();
        else
            dialog.close();
    }

    Dialog {
        id: dialog
        objectName: "joinSpaceDialog"
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, layer.width - 2 * Theme.spacingLarge)
        modal: true
        Component.onCompleted: {
            if (layer.prompt.open)
                open();
        }
        readonly property bool newChat: layer.prompt.kind === "chat"
        title: newChat ? I18n.t("Neuen Chat beginnen?") : I18n.t("Space beitreten?")
        standardButtons: Dialog.NoButton

        Label {
            objectName: "joinSpaceText"
            anchors.left: parent.left
            anchors.right: parent.right
            wrapMode: Text.Wrap
            // The space's name comes from the link or the server: plain text only.
            textFormat: Text.PlainText
            text: dialog.newChat ? I18n.t("Möchtest du einen Chat mit „{name}“ beginnen?", {
                    "name": layer.prompt.spaceName
                }) : I18n.t("Möchtest du dem Space „{name}“ beitreten?", {
                    "name": layer.prompt.spaceName
                })
        }

        footer: DialogButtonBox {
            Button {
                objectName: "joinSpaceCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: layer.prompt.answer(false)
            }
            Button {
                objectName: "joinSpaceConfirm"
                flat: true
                text: dialog.newChat ? I18n.t("Chat beginnen") : I18n.t("Beitreten")
                onClicked: layer.prompt.answer(true)
            }
        }
        // Escape or a click outside says no.
        onClosed: layer.prompt.answer(false)
    }
}
