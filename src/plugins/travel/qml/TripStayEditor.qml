import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Unterkunft": name, address, arrival and departure days, the check-in and check-out times,
// booking number, booking PIN and other details. It answers "save" or "delete"; the stays tab
// writes after it closed.
TripSheet {
    id: editor

    required property TripStayForm form

    signal answered(string result)

    function start() {
        editor.open();
        nameField.forceActiveFocus();
    }
    function answer(result) {
        editor.close();
        editor.answered(result);
    }

    objectName: "tripStayEditor"
    picking: arrivalPicker.visible || departurePicker.visible || checkInPicker.visible || checkOutPicker.visible
    title: editor.form.editing ? I18n.t("Unterkunft bearbeiten") : I18n.t("Unterkunft")

    TextField {
        id: nameField
        objectName: "stayNameField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Name")
        text: editor.form.name
        onTextEdited: editor.form.name = nameField.text
    }
    TextField {
        id: addressField
        objectName: "stayAddressField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Adresse")
        text: editor.form.address
        onTextEdited: editor.form.address = addressField.text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingMedium
        TripPickBox {
            objectName: "stayArrival"
            Layout.preferredWidth: 1
            label: I18n.t("Anreise")
            value: editor.form.arrivalText
            onPicking: arrivalPicker.pickDate(editor.form.arrivalDay, "2020-01-01", "2100-01-01")
        }
        TripPickBox {
            objectName: "stayDeparture"
            Layout.preferredWidth: 1
            label: I18n.t("Abreise")
            value: editor.form.departureText
            onPicking: departurePicker.pickDate(editor.form.departureDay, editor.form.arrivalDay, "2100-01-01")
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingMedium
        TripPickBox {
            objectName: "stayCheckIn"
            Layout.preferredWidth: 1
            label: I18n.t("Check-in ab")
            value: editor.form.checkInText
            clearable: editor.form.hasCheckIn
            onPicking: checkInPicker.pickTime(Math.floor(editor.form.checkInPickerMinutes / 60), editor.form.checkInPickerMinutes % 60)
            onCleared: editor.form.clearCheckIn()
        }
        TripPickBox {
            objectName: "stayCheckOut"
            Layout.preferredWidth: 1
            label: I18n.t("Check-out bis")
            value: editor.form.checkOutText
            clearable: editor.form.hasCheckOut
            onPicking: checkOutPicker.pickTime(Math.floor(editor.form.checkOutPickerMinutes / 60), editor.form.checkOutPickerMinutes % 60)
            onCleared: editor.form.clearCheckOut()
        }
    }
    TextField {
        id: bookingField
        objectName: "stayBookingField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Buchungsnummer")
        text: editor.form.booking
        onTextEdited: editor.form.booking = bookingField.text
    }
    TextField {
        id: pinField
        objectName: "stayPinField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Buchungs-PIN (optional)")
        text: editor.form.pin
        onTextEdited: editor.form.pin = pinField.text
    }
    TextArea {
        id: notesField
        objectName: "stayNotesField"
        Layout.fillWidth: true
        Layout.maximumHeight: notesField.font.pixelSize * 5
        placeholderText: I18n.t("Sonstige Infos (optional)") + " — " + I18n.t("Frühstück, Parkplatz, Schlüsselübergabe …")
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
            objectName: "stayDelete"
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
            objectName: "staySave"
            Layout.fillWidth: true
            highlighted: true
            enabled: editor.form.confirmable
            text: editor.form.editing ? I18n.t("Sichern") : I18n.t("Anlegen")
            onClicked: editor.answer("save")
        }
    }

    DatePickerDialog {
        id: arrivalPicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => editor.form.pickArrival(year, month, day)
    }
    DatePickerDialog {
        id: departurePicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => editor.form.pickDeparture(year, month, day)
    }
    TimePickerDialog {
        id: checkInPicker
        parent: Overlay.overlay
        onPicked: (hour, minute) => editor.form.pickCheckIn(hour, minute)
    }
    TimePickerDialog {
        id: checkOutPicker
        parent: Overlay.overlay
        onPicked: (hour, minute) => editor.form.pickCheckOut(hour, minute)
    }
}
