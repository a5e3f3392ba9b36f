import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Ui

// One line of text for the member list: a title, a hint and an initial text; "Sichern" hands the
// trimmed text on and does nothing while it is blank.
Dialog {
    id: dialog

    property var onAnswer: null

    // Opens the dialog; the answer goes to the callback only when the user saves.
    function ask(title, hint, initial, callback) {
        dialog.title = title;
        field.placeholderText = hint;
        field.text = initial;
        dialog.onAnswer = callback;
        dialog.open();
        field.forceActiveFocus();
    }

    function save() {
        const text = field.text.trim();
        if (text === "")
            return;
        const callback = dialog.onAnswer;
        dialog.close();
        if (callback)
            callback(text);
    }

    objectName: "memberListTextDialog"
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    TextField {
        id: field
        objectName: "memberListTextField"
        width: parent.width
        onAccepted: dialog.save()
    }
    footer: DialogButtonBox {
        Button {
            objectName: "memberListTextCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "memberListTextSave"
            text: I18n.t("Sichern")
            flat: true
            onClicked: dialog.save()
        }
    }
}
