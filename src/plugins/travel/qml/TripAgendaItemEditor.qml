import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Termin": what, the day, all-day or the times from and until, place and notes. It answers
// "save" or "delete"; a press outside or "Abbrechen" answers nothing. The store is written by
// the timeline after it closed.
Dialog {
    id: editor

    required property TripAgendaForm form

    signal answered(string result)

    function start() {
        editor.open();
        titleField.forceActiveFocus();
    }
    function answer(result) {
        editor.close();
        editor.answered(result);
    }

    objectName: "tripAgendaEditor"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: editor.form.editing ? I18n.t("Termin bearbeiten") : I18n.t("Termin")

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium
        TextField {
            id: titleField
            objectName: "agendaTitleField"
            Layout.fillWidth: true
            placeholderText: I18n.t("Was") + " — " + I18n.t("z. B. Kolosseum, Abendessen")
            text: editor.form.title
            onTextEdited: editor.form.title = titleField.text
        }
        TripPickBox {
            objectName: "agendaDate"
            label: I18n.t("Datum")
            value: editor.form.dateText
            onPicking: datePicker.pickDate(editor.form.startDay, "2020-01-01", "2100-01-01")
        }
        Switch {
            objectName: "agendaAllDay"
            text: I18n.t("Ganztägig")
            checked: editor.form.allDay
            onToggled: editor.form.allDay = checked
        }
        RowLayout {
            Layout.fillWidth: true
            visible: !editor.form.allDay
            spacing: Theme.spacingMedium
            TripPickBox {
                objectName: "agendaFrom"
                Layout.preferredWidth: 1
                label: I18n.t("Von")
                value: editor.form.fromText
                onPicking: startPicker.pickTime(editor.form.startHour, editor.form.startMinute)
            }
            TripPickBox {
                objectName: "agendaUntil"
                Layout.preferredWidth: 1
                label: I18n.t("Bis (optional)")
                value: editor.form.untilText
                clearable: editor.form.hasEnd
                onPicking: endPicker.pickTime(editor.form.endHour, editor.form.endMinute)
                onCleared: editor.form.clearEnd()
            }
        }
        TextField {
            id: placeField
            objectName: "agendaPlaceField"
            Layout.fillWidth: true
            placeholderText: I18n.t("Ort (optional)")
            text: editor.form.place
            onTextEdited: editor.form.place = placeField.text
        }
        TextArea {
            id: notesField
            objectName: "agendaNotesField"
            Layout.fillWidth: true
            Layout.maximumHeight: notesField.font.pixelSize * 5
            placeholderText: I18n.t("Notizen (optional)")
            wrapMode: TextEdit.Wrap
            text: editor.form.notes
            onTextChanged: {
                if (notesField.activeFocus)
                    editor.form.notes = notesField.text;
            }
        }
    }

    footer: EditorActionRow {
        objectName: "agendaActions"
        deletable: editor.form.editing
        deleteLabel: PluginLabels.remove()
        cancelLabel: PluginLabels.cancel()
        saveLabel: I18n.t("Sichern")
        saveEnabled: editor.form.confirmable
        onDeleteRequested: editor.answer("delete")
        onCancelRequested: editor.close()
        onSaveRequested: editor.answer("save")
    }

    DatePickerDialog {
        id: datePicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => editor.form.pickDate(year, month, day)
    }
    TimePickerDialog {
        id: startPicker
        parent: Overlay.overlay
        onPicked: (hour, minute) => editor.form.pickStartTime(hour, minute)
    }
    TimePickerDialog {
        id: endPicker
        parent: Overlay.overlay
        onPicked: (hour, minute) => editor.form.pickEndTime(hour, minute)
    }
}
