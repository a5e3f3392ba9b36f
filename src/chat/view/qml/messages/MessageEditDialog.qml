import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Chat

// "Bearbeiten": the message's text without its reply quote in a field that grows with it;
// "Speichern" hands the text to the actions, which send it only when it changed.
Dialog {
    id: dialog

    required property MessageActions actions
    // The actions' texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: dialog.actions.texts

    function edit() {
        field.text = dialog.actions.editPrefill();
        dialog.open();
        field.forceActiveFocus();
    }

    objectName: "messageEditDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.texts.editTitle

    ColumnLayout {
        anchors.fill: parent

        TextArea {
            id: field
            objectName: "messageEditField"
            Layout.fillWidth: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "messageEditCancel"
            text: dialog.texts.close
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "messageEditSave"
            text: dialog.texts.save
            flat: true
            onClicked: {
                const text = field.text;
                dialog.close();
                dialog.actions.saveEdit(text);
            }
        }
    }
}
