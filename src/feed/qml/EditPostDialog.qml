import QtQuick
import QtQuick.Controls
import Vynora.Shared

// "Bearbeiten": the post's text in a field; "Speichern" hands the field's text on as it stands.
Dialog {
    id: dialog

    required property var texts

    signal saved(string text)

    function openFor(current) {
        field.text = current;
        dialog.open();
        field.forceActiveFocus();
    }

    objectName: "editPostDialog"
    anchors.centerIn: parent
    modal: true
    title: dialog.texts.edit
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)

    TextArea {
        id: field
        objectName: "editPostField"
        width: parent.width
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        color: Theme.textPrimary
        placeholderTextColor: Theme.textSecondary
    }

    footer: DialogButtonBox {
        Button {
            objectName: "editCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "editSave"
            text: dialog.texts.save
            flat: true
            onClicked: {
                dialog.close();
                dialog.saved(field.text);
            }
        }
    }
}
