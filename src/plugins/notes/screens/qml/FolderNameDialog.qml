import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared

// A folder's name: the field focused at once; "Speichern" or Enter answer with the trimmed text,
// "Abbrechen" closes without answer.
Dialog {
    id: dialog

    property string hint
    property string folderId

    signal answered(string name, string folderId)

    function ask(title, start, folderId) {
        dialog.title = title;
        dialog.folderId = folderId;
        field.text = start;
        dialog.open();
    }
    function confirm() {
        const name = field.text.trim();
        const folderId = dialog.folderId;
        dialog.close();
        dialog.answered(name, folderId);
    }

    objectName: "folderNameDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : Theme.dialogWidth) - 2 * Theme.spacingLarge, Theme.dialogWidth)
    modal: true
    onOpened: field.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        TextField {
            id: field
            objectName: "folderNameField"
            Layout.fillWidth: true
            placeholderText: dialog.hint
            onAccepted: dialog.confirm()
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "folderNameCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "folderNameSave"
            flat: true
            text: PluginLabels.save()
            onClicked: dialog.confirm()
        }
    }
}
