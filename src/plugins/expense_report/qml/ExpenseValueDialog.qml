import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One typed value: a rate in percent or an amount, with its suffix. "Übernehmen" hands the text
// to `taken`; the owner closes the dialog once it took the value, else it stays open without a
// message.
Dialog {
    id: dialog

    property string suffix
    property string key

    signal taken(string key, string text)

    function ask(heading, key, start, unit) {
        dialog.title = heading;
        dialog.key = key;
        dialog.suffix = unit;
        field.text = start;
        dialog.open();
        field.forceActiveFocus();
        field.selectAll();
    }

    objectName: "expenseValueDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall
        TextField {
            id: field
            objectName: "expenseValueField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onAccepted: take.clicked()
        }
        Label {
            text: dialog.suffix
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: Theme.textSecondary
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "expenseValueCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.reject()
        }
        Button {
            id: take
            objectName: "expenseValueAccept"
            flat: true
            text: I18n.t("Übernehmen")
            onClicked: dialog.taken(dialog.key, field.text)
        }
    }
}
