import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Fahrt": the mode, from, the departure, to, the arrival, booking number and notes. A moment
// is asked as a day, then a time; cancelling either keeps the value. It answers "save" or
// "delete"; the timeline writes after it closed.
TripSheet {
    id: editor

    required property TripLegForm form
    // Which moment the pickers answer: "departure" or "arrival".
    property string picking
    property int pickedYear
    property int pickedMonth
    property int pickedDay

    signal answered(string result)

    function start() {
        editor.open();
        fromField.forceActiveFocus();
    }
    function answer(result) {
        editor.close();
        editor.answered(result);
    }
    function askMoment(which) {
        editor.picking = which;
        const parts = which === "departure" ? editor.form.departureParts() : editor.form.arrivalParts();
        datePicker.pickDate(parts["day"], "2020-01-01", "2100-01-01");
    }

    objectName: "tripLegEditor"
    picking: datePicker.visible || timePicker.visible
    title: editor.form.editing ? I18n.t("Fahrt bearbeiten") : I18n.t("Fahrt")

    TripChoiceChips {
        objectName: "legMode"
        choices: editor.form.modes
        chosen: editor.form.mode
        onPicked: key => editor.form.mode = key
    }
    TextField {
        id: fromField
        objectName: "legFromField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Von")
        text: editor.form.from
        onTextEdited: editor.form.from = fromField.text
    }
    TripPickBox {
        objectName: "legDeparture"
        label: I18n.t("Abfahrt — Datum/Zeit")
        value: editor.form.departureText
        onPicking: editor.askMoment("departure")
    }
    TextField {
        id: toField
        objectName: "legToField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Nach")
        text: editor.form.to
        onTextEdited: editor.form.to = toField.text
    }
    TripPickBox {
        objectName: "legArrival"
        label: I18n.t("Ankunft — Datum/Zeit")
        value: editor.form.arrivalText
        onPicking: editor.askMoment("arrival")
    }
    TextField {
        id: bookingField
        objectName: "legBookingField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Buchungsnummer (optional)")
        text: editor.form.booking
        onTextEdited: editor.form.booking = bookingField.text
    }
    TextArea {
        id: notesField
        objectName: "legNotesField"
        Layout.fillWidth: true
        Layout.maximumHeight: notesField.font.pixelSize * 4
        placeholderText: I18n.t("Notizen (optional)") + " — " + I18n.t("Sitzplatz, Gate, Gleis …")
        wrapMode: TextEdit.Wrap
        text: editor.form.notes
        onTextChanged: {
            if (notesField.activeFocus)
                editor.form.notes = notesField.text;
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingMedium
        Button {
            objectName: "legDelete"
            visible: editor.form.editing
            flat: true
            text: PluginLabels.remove()
            onClicked: editor.answer("delete")
            contentItem: Label {
                text: PluginLabels.remove()
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Button {
            objectName: "legSave"
            Layout.fillWidth: true
            highlighted: true
            enabled: editor.form.confirmable
            text: editor.form.editing ? I18n.t("Sichern") : I18n.t("Anlegen")
            onClicked: editor.answer("save")
        }
    }

    DatePickerDialog {
        id: datePicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => {
            if (!editor.opened)
                return;
            editor.pickedYear = year;
            editor.pickedMonth = month;
            editor.pickedDay = day;
            const parts = editor.picking === "departure" ? editor.form.departureParts() : editor.form.arrivalParts();
            timePicker.pickTime(parts["hour"], parts["minute"]);
        }
    }
    TimePickerDialog {
        id: timePicker
        parent: Overlay.overlay
        onPicked: (hour, minute) => {
            if (editor.picking === "departure")
                editor.form.pickDeparture(editor.pickedYear, editor.pickedMonth, editor.pickedDay, hour, minute);
            else
                editor.form.pickArrival(editor.pickedYear, editor.pickedMonth, editor.pickedDay, hour, minute);
        }
    }
}
