import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The title of a personal sheet, new or renamed: one field, focused at opening; Enter or
// "Speichern" closes with the trimmed text when it is not blank, "Abbrechen" with nothing.
Dialog {
    id: dialog

    signal named(string title)

    function start(title, text) {
        dialog.title = title;
        field.text = text === undefined ? "" : text;
        dialog.open();
        field.forceActiveFocus();
    }
    function finish() {
        const trimmed = field.text.trim();
        if (trimmed === "")
            return;
        dialog.close();
        dialog.named(trimmed);
    }

    objectName: "tallyNameDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ColumnLayout {
        anchors.fill: parent
    TextField {
        id: field
        objectName: "tallyNameField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Bezeichnung")
        inputMethodHints: Qt.ImhPreferUppercase
        onAccepted: dialog.finish()
    }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "tallyNameCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.reject()
        }
        Button {
            objectName: "tallyNameSave"
            highlighted: true
            text: PluginLabels.save()
            onClicked: dialog.finish()
        }
    }
}
