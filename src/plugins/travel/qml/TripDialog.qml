pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// The trip dialogs: "Reise anlegen" of a room's planner, "Reise hinzufügen" of the own planner
// and "Reise bearbeiten" of a trip. The dates open the date picker from 1 January 2020 (the end
// from the start) to 1 January 2100; a start after the end moves the end. The confirm button
// waits for a name; the dialog stays with its input until the planner says the trip was saved.
Dialog {
    id: dialog

    // "create", "add" or "edit".
    property string mode: "create"
    property bool working: false
    readonly property TripFormController form: fields

    signal confirmed(TripFormController form)

    objectName: "tripDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: dialog.mode === "edit" ? I18n.t("Reise bearbeiten") : dialog.mode === "add" ? I18n.t("Reise hinzufügen") : I18n.t("Reise anlegen")

    // A new trip from now for seven days.
    function start() {
        fields.reset();
        dialog.working = false;
        dialog.open();
        nameField.forceActiveFocus();
    }
    // The trip's values, set by the screen before it opens.
    function startEdit() {
        dialog.working = false;
        dialog.open();
        nameField.forceActiveFocus();
    }
    // The planner's answer: closes when the trip was saved.
    function finish(done) {
        dialog.working = false;
        if (done)
            dialog.close();
    }

    TripFormController {
        id: fields
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium
        TextField {
            id: nameField
            objectName: "tripNameField"
            Layout.fillWidth: true
            placeholderText: dialog.mode === "add" ? I18n.t("Reisename") : dialog.mode === "create" ? I18n.t("Name") + " — " + I18n.t("z. B. Rom 2026") : I18n.t("Name")
            text: fields.name
            onTextEdited: fields.name = nameField.text
        }
        TextField {
            id: destinationField
            objectName: "tripDestinationField"
            Layout.fillWidth: true
            placeholderText: I18n.t("Reiseziel")
            text: fields.destination
            onTextEdited: fields.destination = destinationField.text
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            DateField {
                objectName: "tripStartField"
                label: dialog.mode === "add" ? I18n.t("Abfahrt") : I18n.t("Von")
                value: fields.startText
                onPicking: startPicker.pickDate(fields.startDay, fields.firstDay, fields.lastDay)
            }
            DateField {
                objectName: "tripEndField"
                label: dialog.mode === "add" ? I18n.t("Ankunft") : I18n.t("Bis")
                value: fields.endText
                onPicking: endPicker.pickDate(fields.endDay, fields.startDay, fields.lastDay)
            }
        }
        TextArea {
            id: notesField
            objectName: "tripNotesField"
            Layout.fillWidth: true
            Layout.maximumHeight: notesField.font.pixelSize * 5
            visible: dialog.mode === "edit"
            placeholderText: I18n.t("Notizen (optional)")
            wrapMode: TextEdit.Wrap
            text: fields.notes
            onTextChanged: {
                if (notesField.activeFocus)
                    fields.notes = notesField.text;
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "tripDialogCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.close()
        }
        Button {
            objectName: "tripDialogConfirm"
            flat: true
            enabled: fields.confirmable && !dialog.working
            text: dialog.mode === "edit" ? I18n.t("Sichern") : dialog.mode === "add" ? I18n.t("Erstellen") : I18n.t("Anlegen")
            onClicked: {
                dialog.working = true;
                dialog.confirmed(fields);
            }
        }
    }

    DatePickerDialog {
        id: startPicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => fields.pickStart(year, month, day)
    }
    DatePickerDialog {
        id: endPicker
        parent: Overlay.overlay
        onPicked: (year, month, day) => fields.pickEnd(year, month, day)
    }

    component DateField: ColumnLayout {
        id: field
        property string label
        property string value
        signal picking

        Layout.fillWidth: true
        spacing: Theme.spacingTiny
        Label {
            text: field.label
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
        Button {
            objectName: field.objectName + "Button"
            Layout.fillWidth: true
            flat: true
            text: field.value
            onClicked: field.picking()
        }
    }
}
