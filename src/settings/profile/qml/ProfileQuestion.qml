import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Shared

// A question of the profile with its two answers: "Abbrechen" and the confirming button, filled
// or in the error colour. `answered(yes)` comes once per opening; closing otherwise is a no.
Dialog {
    id: question

    property string text
    property string cancelLabel
    property string confirmLabel
    property bool danger: false
    property bool answeredOnce: false

    signal answered(bool yes)

    function ask() {
        question.answeredOnce = false;
        question.open();
    }
    function reply(yes) {
        if (question.answeredOnce)
            return;
        question.answeredOnce = true;
        question.close();
        question.answered(yes);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: question.reply(false)

    Label {
        objectName: "questionText"
        width: parent.width
        text: question.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    footer: DialogButtonBox {
        Button {
            objectName: "questionCancel"
            text: question.cancelLabel
            flat: true
            onClicked: question.reply(false)
        }
        Button {
            objectName: "questionConfirm"
            text: question.confirmLabel
            flat: question.danger
            highlighted: !question.danger
            Material.foreground: question.danger ? Theme.error : Theme.onBadge
            onClicked: question.reply(true)
        }
    }
}
