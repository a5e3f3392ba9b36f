import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// "Ausnahme hinzufügen": the two day tiles (the picker from 1 January of the previous year to
// 1 January of the year after next), the hours per day and a note. "Hinzufügen" needs both days,
// "Bis" not before "Von".
Dialog {
    id: dialog

    signal add(string from, string to, string hours, string note)

    objectName: "exceptionDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Ausnahme hinzufügen")
    standardButtons: Dialog.NoButton
    onAboutToShow: {
        days.clear();
        exceptionHours.text = "";
        exceptionNote.text = "";
    }

    ExceptionDialogState {
        id: days
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            ItemDelegate {
                objectName: "exceptionFrom"
                Layout.fillWidth: true
                text: days.fromText === "" ? I18n.t("Von") : days.fromText
                palette.text: days.fromText === "" ? Theme.textSecondary : Theme.textPrimary
                onClicked: {
                    picker.forFrom = true;
                    picker.pickDate(days.initialDay(true), days.firstDay, days.lastDay);
                }
            }
            ItemDelegate {
                objectName: "exceptionTo"
                Layout.fillWidth: true
                text: days.toText === "" ? I18n.t("Bis") : days.toText
                palette.text: days.toText === "" ? Theme.textSecondary : Theme.textPrimary
                onClicked: {
                    picker.forFrom = false;
                    picker.pickDate(days.initialDay(false), days.firstDay, days.lastDay);
                }
            }
        }
        TextField {
            id: exceptionHours
            objectName: "exceptionHours"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            placeholderText: I18n.t("Stunden pro Tag")
        }
        Label {
            Layout.fillWidth: true
            text: I18n.t("Leer oder 0 = abwesend")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        TextField {
            id: exceptionNote
            objectName: "exceptionNote"
            Layout.fillWidth: true
            placeholderText: I18n.t("Notiz (optional)")
        }
    }

    DatePickerDialog {
        id: picker
        property bool forFrom: true
        onPicked: (year, month, day) => days.setDate(picker.forFrom, year, month, day)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "exceptionCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "exceptionAdd"
            highlighted: true
            enabled: days.canAdd
            text: I18n.t("Hinzufügen")
            onClicked: {
                dialog.add(days.from, days.to, exceptionHours.text, exceptionNote.text.trim());
                dialog.close();
            }
        }
    }
}
