import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.PluginViews

// The question before an unsaved change is discarded: "Löschen" answers yes, "Abbrechen" and
// any other close answer no.
Dialog {
    id: dialog

    required property UnsavedChangesController controller
    property bool confirmed: false
    readonly property var question: controller.question

    objectName: "discardChangeDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width : Theme.dialogWidth)
    title: question.title ?? ""
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    readonly property bool asked: question.title !== undefined
    onAskedChanged: {
        if (asked) {
            confirmed = false;
            open();
        } else {
            close();
        }
    }
    onClosed: dialog.controller.answer(dialog.confirmed)

    Label {
        objectName: "discardChangeContent"
        width: parent.width
        text: dialog.question.content ?? ""
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "discardChangeCancel"
            text: dialog.question.cancelLabel ?? ""
            flat: true
            onClicked: dialog.close()
        }
        Button {
            id: confirmButton
            objectName: "discardChangeConfirm"
            text: dialog.question.confirmLabel ?? ""
            flat: true
            onClicked: {
                dialog.confirmed = true;
                dialog.close();
            }

            contentItem: Label {
                text: confirmButton.text
                textFormat: Text.PlainText
                color: Theme.error
                font: confirmButton.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
