import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One typed value: a rate in percent or an amount, with its suffix. `check` is asked on
// "Übernehmen"; while it refuses the text, the dialog stays open without a message.
Dialog {
    id: dialog

    property string suffix
    property var check: function (text) {
        return text.length < 0;
    }

    function ask(heading, start, unit, check) {
        dialog.title = heading;
        dialog.suffix = unit;
        dialog.check = check;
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
            onClicked: {
                if (dialog.check(field.text))
                    dialog.accept();
            }
        }
    }
}
