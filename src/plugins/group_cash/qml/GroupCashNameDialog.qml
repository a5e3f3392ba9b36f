import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared

// A guest's name: one field focused at once, "Abbrechen" and the confirm button; the trimmed name
// closes the dialog through `named`, an empty one does nothing. The field is emptied on close.
Dialog {
    id: dialog

    property string fieldLabel
    property string hint
    property string confirmLabel

    signal named(string name)

    function ask() {
        field.text = "";
        dialog.open();
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    onOpened: field.forceActiveFocus()
    onClosed: {
        field.focus = false;
        field.text = "";
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        Label {
            visible: dialog.hint !== ""
            text: dialog.fieldLabel
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        TextField {
            id: field
            objectName: "groupCashNameField"
            Layout.fillWidth: true
            placeholderText: dialog.hint !== "" ? dialog.hint : dialog.fieldLabel
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: confirm.clicked()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "groupCashNameCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.close()
        }
        Button {
            id: confirm
            objectName: "groupCashNameConfirm"
            text: dialog.confirmLabel
            highlighted: true
            onClicked: {
                const name = field.text.trim();
                if (name === "")
                    return;
                dialog.close();
                dialog.named(name);
            }
        }
    }
}
