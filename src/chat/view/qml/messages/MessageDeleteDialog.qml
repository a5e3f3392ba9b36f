import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Chat

// "Nachricht wirklich löschen?" under the chosen entry's own label: only "Löschen" deletes, for
// the user alone or for everyone.
Dialog {
    id: dialog

    required property MessageActions actions
    property bool forEveryone: false
    // The actions' texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: dialog.actions.texts

    function ask(forEveryone) {
        dialog.forEveryone = forEveryone;
        dialog.open();
    }

    objectName: "messageDeleteDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: dialog.forEveryone ? dialog.texts.deleteForEveryone : dialog.texts.deleteForMe

    ColumnLayout {
        anchors.fill: parent

        Label {
            objectName: "messageDeleteQuestion"
            Layout.fillWidth: true
            text: dialog.texts.deleteQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "messageDeleteCancel"
            text: dialog.texts.close
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "messageDeleteConfirm"
            text: dialog.texts.delete
            flat: true
            contentItem: Label {
                text: dialog.texts.delete
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                dialog.close();
                dialog.actions.deleteMessage(dialog.forEveryone);
            }
        }
    }
}
